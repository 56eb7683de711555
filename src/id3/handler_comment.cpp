// handler_comment.cpp -- COMM: the summary's comments, the comment text alone.
#include "id3/described_text.hpp"
#include "id3/text_store.hpp"
#include "reader/context_state.hpp"
#include "reader/host_calls.hpp"

using namespace mp3;

namespace {

// Which COMM the stored comment came from.
constexpr int32_t kCommentWithoutDescriptor = 1;
constexpr int32_t kCommentWithDescriptor = 2;

}  // namespace

extern "C" MP3READER_API int32_t mp3COMM(ReaderContext *context, int32_t size,
                                         const uint8_t *body, const char *) {
    if (context->fromV1 != 0) return 1;  // the ID3v1 comment takes precedence
    const ByteView frame(body, size > 0 ? static_cast<size_t>(size) : 0);
    const DescribedText comment = readDescribedText(frame, kLanguageSize);

    // An empty descriptor marks what people wrote; described COMMs are mostly
    // players' machine data and never replace it.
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
