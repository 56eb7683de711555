// zero_scan.hpp -- finding the zero bytes that end texts in tag data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mp3 {

// firstZero gives the offset of the first zero byte, or size: memchr's work.
// firstZeroPair gives the first even offset holding 00 00, or size, which memchr cannot
// find; it has a portable form and, where SSE2 is there, one that looks at 16 bytes per
// step, and both give the same answers.

inline size_t firstZeroPairPortable(const uint8_t *data, size_t size) {
    for (size_t offset = 0; offset + 1 < size; offset += 2) {
        if (data[offset] == 0 && data[offset + 1] == 0) return offset;
    }
    return size;
}

#if defined(__SSE2__)
inline size_t firstZeroPairSse2(const uint8_t *data, size_t size) {
    size_t offset = 0;
    for (; size - offset >= 16; offset += 16) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + offset));
        // Both bytes of a zero unit are set; the even bit stands for the unit.
        const unsigned mask = static_cast<unsigned>(
                                  _mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_setzero_si128()))) &
                              0x5555u;
        if (mask != 0) return offset + static_cast<size_t>(__builtin_ctz(mask));
    }
    const size_t rest = firstZeroPairPortable(data + offset, size - offset);
    return rest == size - offset ? size : offset + rest;
}

#endif

// An empty view may have no data pointer, which memchr must not be given.
inline size_t firstZero(const uint8_t *data, size_t size) {
    const void *zero = size != 0 ? std::memchr(data, 0, size) : nullptr;
    return zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t *>(zero) - data) : size;
}

inline size_t firstZeroPair(const uint8_t *data, size_t size) {
#if defined(__SSE2__)
    return firstZeroPairSse2(data, size);
#else
    return firstZeroPairPortable(data, size);
#endif
}

}  // namespace mp3
