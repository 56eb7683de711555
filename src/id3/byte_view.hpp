// byte_view.hpp -- the bounded view through which tag bytes are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "id3/zero_scan.hpp"

namespace mp3 {

// A (pointer, length) window over bytes. Every accessor checks the length:
// taking more than remains yields an empty view, never a read past the end.
class ByteView {
public:
    constexpr ByteView() = default;
    constexpr ByteView(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    constexpr const uint8_t *data() const { return data_; }
    constexpr size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }

    // The byte at `offset`, or 0 past the end.
    constexpr uint8_t at(size_t offset) const { return offset < size_ ? data_[offset] : 0; }

    constexpr bool has(size_t count) const { return count <= size_; }

    // The first `count` bytes, clamped to what there is.
    constexpr ByteView first(size_t count) const {
        return ByteView(data_, count < size_ ? count : size_);
    }
    // Everything after the first `count` bytes; empty when count exceeds the size.
    constexpr ByteView after(size_t count) const {
        return count < size_ ? ByteView(data_ + count, size_ - count) : ByteView(end(), 0);
    }
    constexpr const uint8_t *end() const { return data_ + size_; }

    // Offset of the first zero byte, or size() when there is none.
    size_t findZero() const;
    // Offset of the first 00 00 pair at an even offset, or size() when none.
    size_t findZeroPair() const;

    // `width` bytes (at most 4) at `offset` as a number; bytes past the end read as 0.
    uint32_t bigEndian(size_t offset, size_t width) const;
    uint32_t littleEndian(size_t offset, size_t width) const;

private:
    const uint8_t *data_ = nullptr;
    size_t size_ = 0;
};

inline size_t ByteView::findZero() const { return firstZero(data_, size_); }

inline size_t ByteView::findZeroPair() const { return firstZeroPair(data_, size_); }

inline uint32_t ByteView::bigEndian(size_t offset, size_t width) const {
    if (width == 4 && offset <= size_ && size_ - offset >= 4) {
        // The common whole case in one load: frame sizes, once per frame or more.
        uint32_t word;
        std::memcpy(&word, data_ + offset, sizeof(word));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        return word;
#else
        return __builtin_bswap32(word);
#endif
    }
    uint32_t value = 0;
    for (size_t index = 0; index < width; ++index) value = (value << 8) | at(offset + index);
    return value;
}

inline uint32_t ByteView::littleEndian(size_t offset, size_t width) const {
    uint32_t value = 0;
    for (size_t index = width; index > 0; --index) value = (value << 8) | at(offset + index - 1);
    return value;
}

}  // namespace mp3
