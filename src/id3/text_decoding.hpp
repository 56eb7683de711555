// text_decoding.hpp -- ID3v2 text encodings to the stored form (UTF-16 becomes UTF-8).
#pragma once

#include <cstddef>
#include <cstdint>

#include "id3/byte_view.hpp"

namespace mp3 {

enum TextEncoding : uint8_t {
    kLatin1 = 0,   // copied as stored
    kUtf16 = 1,    // byte order mark first; little-endian without one
    kUtf16BE = 2,  // big-endian without a byte order mark
    kUtf8 = 3,     // copied as stored
};

// Writes the decoded text to `out` (at most `capacity` bytes) and returns the
// number of bytes it needs in all; with out null it only measures. Unpaired
// surrogates become U+FFFD and an odd last byte is dropped.
size_t decodeText(uint8_t encoding, ByteView text, uint8_t *out, size_t capacity);

inline size_t decodedSize(uint8_t encoding, ByteView text) {
    return decodeText(encoding, text, nullptr, 0);
}

// Splits `text` at its first terminator (one zero byte for Latin-1 and UTF-8,
// two at an even offset for UTF-16). False when there is none.
bool splitAtTerminator(uint8_t encoding, ByteView text, ByteView &before, ByteView &after);

}  // namespace mp3
