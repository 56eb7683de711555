// handler_language.cpp -- TLAN: the summary's code page from the first language code.
#include <cstring>

#include "id3/text_decoding.hpp"
#include "id3/text_store.hpp"

using namespace mp3;

namespace {

constexpr size_t kCodeSize = 3;

}  // namespace

extern "C" MP3READER_API int32_t mp3TLAN(ReaderContext *context, int32_t size,
                                         const uint8_t *body, const char *) {
    // With the ID3v1 trailer read, only a frame with room for a code counts.
    if (context->fromV1 != 0 && size < 4) return 1;
    const ByteView frame(body, size > 0 ? static_cast<size_t>(size) : 0);
    const TextPart text = encodedText(frame);

    uint8_t code[kCodeSize] = {};
    const size_t decoded = decodeText(text.encoding, text.bytes, code, kCodeSize);
    context->summary.codePage = 0;
    if (decoded < kCodeSize) return 1;  // too short for a code: no row matches
    for (const CodePageEntry &row : CodePage) {
        if (std::strncmp(reinterpret_cast<const char *>(code), row.language, kCodeSize) == 0) {
            context->summary.codePage = row.codePage;
            break;
        }
    }
    return 1;
}
