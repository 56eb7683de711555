// text_part.hpp -- a piece of frame text still in its frame encoding.
#pragma once

#include <cstdint>

#include "id3/byte_view.hpp"

namespace mp3 {

// One text part of a stored string: bytes in a frame encoding. A part of
// values is a text frame's content, whose terminators separate values.
struct TextPart {
    uint8_t encoding;
    ByteView bytes;
    bool values = false;
};

// The body's first byte as the text encoding, the rest as the text.
inline TextPart encodedText(ByteView body) { return TextPart{body.at(0), body.after(1)}; }

// A text frame's body: the encoding byte, then values.
inline TextPart encodedValues(ByteView body) { return TextPart{body.at(0), body.after(1), true}; }

// WFED's body. iTunes writes it as a text frame, after an encoding byte; mutagen and the taggers
// built on it as a URL frame, Latin-1 with no such byte. A URL never starts with a byte of 0 to
// 3, so only such a byte is an encoding.
inline TextPart feedUrlText(ByteView body) {
    constexpr uint8_t kLastEncoding = 3;
    if (!body.empty() && body.at(0) <= kLastEncoding) return encodedValues(body);
    return TextPart{0 /* Latin-1 */, body, true};
}

}  // namespace mp3
