// text_values.hpp -- text frames that hold several values, as one text joined with "/".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "id3/byte_view.hpp"
#include "id3/text_decoding.hpp"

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

// The values of a text frame (or of a TXXX value) one by one, each still in its
// encoding: the encoding's terminator ends each, and empty values are passed
// over unless asked for (the roles and names of TIPL pair up by position). In UTF-16 each value may carry its own byte order mark; a value without
// one is given the encoding that reads it in the order of the value before it.
class TextValueWalk {
public:
    TextValueWalk(uint8_t encoding, ByteView text, bool keepEmpty = false)
        : encoding_(encoding), bigEndian_(encoding == kUtf16BE), keepEmpty_(keepEmpty), rest_(text) {}

    // The next non-empty value and the encoding that decodes it, or false.
    bool next(ByteView &value, uint8_t &encoding) {
        while (!rest_.empty()) {
            ByteView after;
            if (!splitAtTerminator(encoding_, rest_, value, after)) {
                value = rest_;
                rest_ = ByteView();
            } else {
                rest_ = after;
            }
            encoding = encodingOf(value);
            if (keepEmpty_ || decodedSize(encoding, value) > 0) return true;
        }
        return false;
    }

private:
    uint8_t encodingOf(ByteView value) {
        if (encoding_ != kUtf16 && encoding_ != kUtf16BE) return encoding_;
        if (value.at(0) == 0xFE && value.at(1) == 0xFF) bigEndian_ = true;
        if (value.at(0) == 0xFF && value.at(1) == 0xFE) bigEndian_ = false;
        // A marked value is read by its mark; an unmarked one in the order so far.
        return bigEndian_ ? kUtf16BE : kUtf16;
    }

    uint8_t encoding_;
    bool bigEndian_;
    bool keepEmpty_;
    ByteView rest_;
};

}  // namespace mp3
