// text_store.hpp -- copying frame texts into zero-terminated host blocks.
#pragma once

#include "id3/byte_view.hpp"
#include "mp3reader.h"

namespace mp3 {

// One text part of a stored string: bytes in a frame encoding. A part of
// values is a text frame's content, whose terminators separate values.
struct TextPart {
    uint8_t encoding;
    ByteView bytes;
    bool values = false;
};

// A zero-filled block holding the parts decoded one after another and a
// terminator, or null when the host refuses it.
char *storeText(ReaderContext *context, const TextPart *parts, size_t partCount);

inline char *storeText(ReaderContext *context, TextPart part) {
    return storeText(context, &part, 1);
}

inline char *storeText(ReaderContext *context, uint8_t encoding, ByteView bytes) {
    return storeText(context, TextPart{encoding, bytes});
}

// The body's first byte as the text encoding, the rest as the text.
inline TextPart encodedText(ByteView body) { return TextPart{body.at(0), body.after(1)}; }

// A text frame's body: the encoding byte, then values.
inline TextPart encodedValues(ByteView body) {
    return TextPart{body.at(0), body.after(1), true};
}

// `count` bytes copied into a zero-filled block of `blockSize` bytes.
char *storeBytes(ReaderContext *context, ByteView bytes, int64_t blockSize);

}  // namespace mp3
