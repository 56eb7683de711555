// handler_title.cpp -- TIT2: the summary's title.
#include "id3/text_store.hpp"
#include "reader/host_calls.hpp"

using namespace mp3;

extern "C" MP3READER_API int32_t mp3TIT2(ReaderContext *context, int32_t size,
                                         const uint8_t *body, const char *) {
    if (context->fromV1 != 0) return 1;  // the ID3v1 title takes precedence
    const ByteView frame(body, size > 0 ? static_cast<size_t>(size) : 0);
    // A later TIT2 replaces an earlier one: the kept title is released before its pointer is
    // overwritten. If storing fails, the title is null and the result is 0.
    hostRelease(context->services, context->summary.title);
    context->summary.title = storeText(context, encodedValues(frame));
    return context->summary.title != nullptr ? 1 : 0;
}
