// handler_comment.cpp -- COMM: the summary's comments, the comment text alone.
#include <cstring>

#include "id3/described_text.hpp"
#include "id3/text_decoding.hpp"
#include "id3/text_store.hpp"
#include "reader/context_state.hpp"
#include "reader/host_calls.hpp"

using namespace mp3;

namespace {

// Which COMM the stored comment came from.
constexpr int32_t kCommentWithoutDescriptor = 1;
constexpr int32_t kCommentWithDescriptor = 2;

// Players describe their machine data (iTunNORM, iTunSMPB, iTunes_CDDB_IDs, ...)
// with this prefix; such a frame holds hex numbers, never a comment.
constexpr char kPlayerDataPrefix[] = "iTun";
constexpr size_t kPlayerDataPrefixSize = sizeof(kPlayerDataPrefix) - 1;

bool isPlayerData(const DescribedText &comment) {
    uint8_t start[kPlayerDataPrefixSize] = {};
    const size_t decoded =
        decodeText(comment.encoding, comment.descriptor, start, kPlayerDataPrefixSize);
    return decoded >= kPlayerDataPrefixSize &&
           std::memcmp(start, kPlayerDataPrefix, kPlayerDataPrefixSize) == 0;
}

}  // namespace

extern "C" MP3READER_API int32_t mp3COMM(ReaderContext *context, int32_t size,
                                         const uint8_t *body, const char *) {
    if (context->fromV1 != 0) return 1;  // the ID3v1 comment takes precedence
    const ByteView frame(body, size > 0 ? static_cast<size_t>(size) : 0);
    const DescribedText comment = readDescribedText(frame, kLanguageSize);
    if (isPlayerData(comment)) return 1;

    // An empty descriptor marks what people wrote; a described COMM never
    // replaces it.
    const int32_t source = comment.wellFormed && comment.descriptorEmpty()
                               ? kCommentWithoutDescriptor
                               : kCommentWithDescriptor;
    int32_t &commentSource = stateOf(context).commentSource;
    if (commentSource == kCommentWithoutDescriptor && source == kCommentWithDescriptor) return 1;

    hostRelease(context->services, context->summary.comments);
    commentSource = 0;
    const ByteView text = comment.wellFormed ? comment.text : ByteView();
    context->summary.comments = storeText(context, comment.encoding, text);
    if (context->summary.comments == nullptr) return 0;
    commentSource = source;
    return 1;
}
