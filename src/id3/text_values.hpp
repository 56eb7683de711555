// text_values.hpp -- text frames that hold several values, as one text joined with "/".
#pragma once

#include <cstddef>
#include <cstdint>

#include "id3/byte_view.hpp"

namespace mp3 {

// The separator ID3v2.3 itself puts between values, so a v2.4 frame with
// several values reads as the v2.3 frame with the same ones.
constexpr uint8_t kValueSeparator = '/';

// Like decodeText, but a terminator inside `text` separates values: the
// non-empty ones are decoded and joined with kValueSeparator. In UTF-16 a
// value without its own byte order mark keeps the order of the one before.
size_t decodeValues(uint8_t encoding, ByteView text, uint8_t *out, size_t capacity);

}  // namespace mp3
