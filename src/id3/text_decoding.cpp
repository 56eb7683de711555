// text_decoding.cpp -- ID3v2 text encodings to the stored form (UTF-16 becomes UTF-8).
#include "id3/text_decoding.hpp"

#include <cstring>

namespace mp3 {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kByteOrderMark = 0xFEFF;

class Utf8Writer {
public:
    Utf8Writer(uint8_t *out, size_t capacity) : out_(out), capacity_(capacity) {}

    void put(uint8_t byte) {
        if (out_ != nullptr && written_ < capacity_) out_[written_] = byte;
        ++written_;
    }
    void putCodePoint(uint32_t codePoint) {
        if (codePoint < 0x80) {
            put(static_cast<uint8_t>(codePoint));
        } else if (codePoint < 0x800) {
            put(static_cast<uint8_t>(0xC0 | (codePoint >> 6)));
            put(static_cast<uint8_t>(0x80 | (codePoint & 0x3F)));
        } else if (codePoint < 0x10000) {
            put(static_cast<uint8_t>(0xE0 | (codePoint >> 12)));
            put(static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F)));
            put(static_cast<uint8_t>(0x80 | (codePoint & 0x3F)));
        } else {
            put(static_cast<uint8_t>(0xF0 | (codePoint >> 18)));
            put(static_cast<uint8_t>(0x80 | ((codePoint >> 12) & 0x3F)));
            put(static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F)));
            put(static_cast<uint8_t>(0x80 | (codePoint & 0x3F)));
        }
    }
    size_t written() const { return written_; }

private:
    uint8_t *out_;
    size_t capacity_;
    size_t written_ = 0;
};

size_t decodeUtf16(ByteView text, bool bigEndian, bool honourByteOrderMark, Utf8Writer &writer) {
    const size_t units = text.size() / 2;  // an odd last byte is dropped
    auto unitAt = [&](size_t index) -> uint32_t {
        const uint8_t first = text.at(2 * index);
        const uint8_t second = text.at(2 * index + 1);
        return bigEndian ? (uint32_t{first} << 8 | second) : (uint32_t{second} << 8 | first);
    };
    bool atStringStart = true;
    for (size_t index = 0; index < units; ++index) {
        uint32_t unit = unitAt(index);
        // Each string of a multi-string frame may carry its own byte order mark.
        if (atStringStart && honourByteOrderMark && (unit == 0xFEFF || unit == 0xFFFE)) {
            if (unit == 0xFFFE) bigEndian = !bigEndian;
            atStringStart = false;
            continue;
        }
        atStringStart = unit == 0;
        if (unit == kByteOrderMark && index == 0) continue;
        if (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < units) {
            const uint32_t low = unitAt(index + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                writer.putCodePoint(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++index;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) unit = kReplacement;
        writer.putCodePoint(unit);
    }
    return writer.written();
}

}  // namespace

size_t decodeText(uint8_t encoding, ByteView text, uint8_t *out, size_t capacity) {
    Utf8Writer writer(out, capacity);
    switch (encoding) {
        case kUtf16:
            return decodeUtf16(text, false, true, writer);
        case kUtf16BE:
            return decodeUtf16(text, true, false, writer);
        default:
            // Latin-1, UTF-8 and unknown encodings are kept as the tag stores them.
            if (out != nullptr && !text.empty() && capacity > 0) {
                std::memcpy(out, text.data(), text.size() < capacity ? text.size() : capacity);
            }
            return text.size();
    }
}

bool splitAtTerminator(uint8_t encoding, ByteView text, ByteView &before, ByteView &after) {
    const bool wide = encoding == kUtf16 || encoding == kUtf16BE;
    const size_t terminator = wide ? text.findZeroPair() : text.findZero();
    if (terminator == text.size()) return false;
    before = text.first(terminator);
    after = text.after(terminator + (wide ? 2 : 1));
    return true;
}

}  // namespace mp3
