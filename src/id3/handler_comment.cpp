// handler_comment.cpp -- COMM: the summary's comments, the comment text alone.
#include "id3/frame_text.hpp"
#include "id3/text_store.hpp"
#include "reader/context_state.hpp"
#include "reader/host_calls.hpp"

using namespace mp3;

// Returns 1 also for a frame that is passed over; 0 means that storing the text failed.
extern "C" MP3READER_API int32_t mp3COMM(ReaderContext *context, int32_t size,
                                         const uint8_t *body, const char *) {
    if (context->fromV1 != 0) return 1;  // the ID3v1 comment takes precedence
    const ByteView frame(body, size > 0 ? static_cast<size_t>(size) : 0);
    const CommentText comment = commentTextOf(frame);
    int32_t &commentSource = stateOf(context).commentSource;
    if (!commentReplaces(commentSource, comment.rank)) return 1;

    hostRelease(context->services, context->summary.comments);
    // The rank is reset before the new text is stored and set again only on success, so after a
    // failure no rank is left that could block a later comment.
    commentSource = kNoComment;
    context->summary.comments = storeText(context, comment.text);
    if (context->summary.comments == nullptr) return 0;
    commentSource = comment.rank;
    return 1;
}
