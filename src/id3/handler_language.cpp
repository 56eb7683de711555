// handler_language.cpp -- TLAN: the summary's code page from the first language code.
#include "id3/frame_text.hpp"

using namespace mp3;

extern "C" MP3READER_API int32_t mp3TLAN(ReaderContext *context, int32_t size,
                                         const uint8_t *body, const char *) {
    // With the ID3v1 trailer read, only a frame with room for a code counts.
    if (context->fromV1 != 0 && size < 4) return 1;
    const ByteView frame(body, size > 0 ? static_cast<size_t>(size) : 0);
    context->summary.codePage = codePageOfLanguage(frame);
    return 1;
}
