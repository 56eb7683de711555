// text_decoding.cpp -- ID3v2 text encodings to the stored form (UTF-16 becomes UTF-8).
#include "id3/text_decoding.hpp"

#include <cstring>

namespace mp3 {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kByteOrderMark = 0xFEFF;
constexpr uint32_t kSwappedByteOrderMark = 0xFFFE;

// Counts the bytes a text needs; the measuring pass of every stored text.
struct CountingSink {
    size_t written = 0;
    void put(uint8_t) { ++written; }
};

// Writes up to `capacity` bytes and counts the rest.
struct BoundedSink {
    uint8_t *out;
    size_t capacity;
    size_t written = 0;
    void put(uint8_t byte) {
        if (written < capacity) out[written] = byte;
        ++written;
    }
};

template <typename Sink>
void putCodePoint(Sink &sink, uint32_t codePoint) {
    if (codePoint < 0x80) {
        sink.put(static_cast<uint8_t>(codePoint));
    } else if (codePoint < 0x800) {
        sink.put(static_cast<uint8_t>(0xC0 | (codePoint >> 6)));
        sink.put(static_cast<uint8_t>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        sink.put(static_cast<uint8_t>(0xE0 | (codePoint >> 12)));
        sink.put(static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F)));
        sink.put(static_cast<uint8_t>(0x80 | (codePoint & 0x3F)));
    } else {
        sink.put(static_cast<uint8_t>(0xF0 | (codePoint >> 18)));
        sink.put(static_cast<uint8_t>(0x80 | ((codePoint >> 12) & 0x3F)));
        sink.put(static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F)));
        sink.put(static_cast<uint8_t>(0x80 | (codePoint & 0x3F)));
    }
}

template <typename Sink>
void decodeUtf16(ByteView text, bool bigEndian, Sink &sink) {
    const uint8_t *data = text.data();
    const size_t units = text.size() / 2;  // an odd last byte is dropped
    auto unitAt = [&](size_t index) -> uint32_t {
        const uint8_t first = data[2 * index];
        const uint8_t second = data[2 * index + 1];
        return bigEndian ? (uint32_t{first} << 8 | second) : (uint32_t{second} << 8 | first);
    };
    bool atStringStart = true;
    for (size_t index = 0; index < units; ++index) {
        uint32_t unit = unitAt(index);
        if (unit - 1 < 0x7F) {  // ASCII, never a mark, terminator or surrogate
            sink.put(static_cast<uint8_t>(unit));
            atStringStart = false;
            continue;
        }
        // Each string of a multi-string frame may carry its own byte order mark,
        // in either encoding: taggers write FF FE after encoding byte 2 too.
        if (atStringStart && (unit == kByteOrderMark || unit == kSwappedByteOrderMark)) {
            if (unit == kSwappedByteOrderMark) bigEndian = !bigEndian;
            atStringStart = false;
            continue;
        }
        atStringStart = unit == 0;
        if (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < units) {
            const uint32_t low = unitAt(index + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                putCodePoint(sink, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++index;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) unit = kReplacement;
        putCodePoint(sink, unit);
    }
}

template <typename Sink>
void decodeWide(uint8_t encoding, ByteView text, Sink &sink) {
    decodeUtf16(text, encoding == kUtf16BE, sink);
}

bool isWide(uint8_t encoding) { return encoding == kUtf16 || encoding == kUtf16BE; }

}  // namespace

size_t decodeText(uint8_t encoding, ByteView text, uint8_t *out, size_t capacity) {
    if (!isWide(encoding)) {
        // Latin-1, UTF-8 and unknown encodings are kept as the tag stores them.
        if (out != nullptr && !text.empty() && capacity > 0) {
            std::memcpy(out, text.data(), text.size() < capacity ? text.size() : capacity);
        }
        return text.size();
    }
    if (out == nullptr) {
        CountingSink sink;
        decodeWide(encoding, text, sink);
        return sink.written;
    }
    BoundedSink sink{out, capacity};
    decodeWide(encoding, text, sink);
    return sink.written;
}

bool splitAtTerminator(uint8_t encoding, ByteView text, ByteView &before, ByteView &after) {
    const bool wide = isWide(encoding);
    const size_t terminator = wide ? text.findZeroPair() : text.findZero();
    if (terminator == text.size()) return false;
    before = text.first(terminator);
    after = text.after(terminator + (wide ? 2 : 1));
    return true;
}

}  // namespace mp3
