// text_values.hpp -- text frames that hold several values, as one text joined with "/".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mp3 {

// The separator ID3v2.3 itself puts between values, so a v2.4 frame with
// several values reads as the v2.3 frame with the same ones.
constexpr uint8_t kValueSeparator = '/';

// joinValues from the first zero byte on, which lies at `firstZero`.
size_t joinValuesFrom(uint8_t *text, size_t size, size_t firstZero);

// In a decoded text frame, zero bytes end its values (a UTF-16 value's own
// byte order mark is gone by then). Joins the non-empty values with
// kValueSeparator in place, zero-fills what that frees and returns the new size.
inline size_t joinValues(uint8_t *text, size_t size) {
    const void *zero = size > 0 ? std::memchr(text, 0, size) : nullptr;
    if (zero == nullptr) return size;  // one value: nearly every frame
    return joinValuesFrom(text, size, static_cast<size_t>(static_cast<const uint8_t *>(zero) - text));
}

}  // namespace mp3
