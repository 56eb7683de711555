// frame_text.hpp -- what the known frames say, as text parts: the one reading of frame bodies
// that the reader's handlers and every other view share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "id3/byte_view.hpp"
#include "id3/frame_kinds.hpp"
#include "id3/text_part.hpp"

namespace mp3 {

// A property's text: up to three parts ("description", "=", value), or, for a
// frame without text structure, its bytes as they stand.
struct PropertyText {
    TextPart parts[3];
    size_t partCount;  // 0 for a binary frame
    ByteView bytes;    // a binary frame's bytes; they end at their first zero byte
};

PropertyText propertyTextOf(ByteView body, FrameKind kind);

// COMM: what people wrote ranks above a described comment; players' machine data
// is never the comment.
enum CommentRank : int32_t {
    kNoComment = 0,
    kCommentWithoutDescriptor = 1,
    kCommentWithDescriptor = 2,
};

struct CommentText {
    CommentRank rank;  // kNoComment for player data
    TextPart text;
};

CommentText commentTextOf(ByteView body);

// Whether a comment of rank `candidate` takes the place of the one kept, of rank
// `kept` (kNoComment when none is). A later comment of the same kind wins.
inline bool commentReplaces(int32_t kept, int32_t candidate) {
    return candidate != kNoComment && !(kept == kCommentWithoutDescriptor &&
                                        candidate == kCommentWithDescriptor);
}

// TLAN: the code page of the first language code, or 0 when no CodePage row has it.
uint32_t codePageOfLanguage(ByteView body);

// The bytes that the parts need, decoded, before their values are joined.
size_t textRoom(const TextPart *parts, size_t partCount);

// Decodes the parts one after another into `out` (`room` bytes, from textRoom) and
// joins each part's values in place; returns the length of the text.
size_t writeText(const TextPart *parts, size_t partCount, uint8_t *out, size_t room);

}  // namespace mp3
