// text_values.cpp -- text frames that hold several values, as one text joined with "/".
#include "id3/text_values.hpp"

#include "id3/text_decoding.hpp"

namespace mp3 {

namespace {

bool isWide(uint8_t encoding) { return encoding == kUtf16 || encoding == kUtf16BE; }

// The UTF-16 encoding whose default byte order is this value's: its own mark's,
// or without one the order carried over from the value before.
uint8_t wideEncodingOf(ByteView value, uint8_t carried) {
    if (value.at(0) == 0xFE && value.at(1) == 0xFF) return kUtf16BE;
    if (value.at(0) == 0xFF && value.at(1) == 0xFE) return kUtf16;
    return carried;
}

}  // namespace

size_t decodeValues(uint8_t encoding, ByteView text, uint8_t *out, size_t capacity) {
    const bool wide = isWide(encoding);
    uint8_t valueEncoding = encoding;
    size_t written = 0;
    ByteView rest = text;
    bool more = true;
    while (more) {
        ByteView value;
        ByteView after;
        more = splitAtTerminator(encoding, rest, value, after);
        if (!more) value = rest;
        rest = after;
        if (wide) valueEncoding = wideEncodingOf(value, valueEncoding);

        // The value goes after a separator's room; the separator is written
        // only once the value proved non-empty (a mark alone decodes to nothing).
        const size_t separator = written > 0 ? 1 : 0;
        const size_t offset = written + separator;
        const size_t room = out != nullptr && offset < capacity ? capacity - offset : 0;
        const size_t decoded =
            decodeText(valueEncoding, value, room > 0 ? out + offset : nullptr, room);
        if (decoded == 0) continue;
        if (separator > 0 && out != nullptr && written < capacity) out[written] = kValueSeparator;
        written = offset + decoded;
    }
    return written;
}

}  // namespace mp3
