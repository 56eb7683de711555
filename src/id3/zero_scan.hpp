// zero_scan.hpp -- finding the zero bytes that end texts in tag data.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mp3 {

// Each scan has a portable form and, where SSE2 is there, one that looks at
// 16 bytes per step; both give the same answers.
//   firstZero:       offset of the first zero byte, or size
//   firstZeroPair:   first even offset holding 00 00, or size

inline size_t firstZeroPortable(const uint8_t *data, size_t size) {
    for (size_t offset = 0; offset < size; ++offset) {
        if (data[offset] == 0) return offset;
    }
    return size;
}

inline size_t firstZeroPairPortable(const uint8_t *data, size_t size) {
    for (size_t offset = 0; offset + 1 < size; offset += 2) {
        if (data[offset] == 0 && data[offset + 1] == 0) return offset;
    }
    return size;
}

#if defined(__SSE2__)
inline unsigned zeroMask(const uint8_t *block) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
}

inline size_t firstZeroSse2(const uint8_t *data, size_t size) {
    size_t offset = 0;
    for (; size - offset >= 16; offset += 16) {
        const unsigned mask = zeroMask(data + offset);
        if (mask != 0) return offset + static_cast<size_t>(__builtin_ctz(mask));
    }
    return offset + firstZeroPortable(data + offset, size - offset);
}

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

inline size_t firstZero(const uint8_t *data, size_t size) {
#if defined(__SSE2__)
    return firstZeroSse2(data, size);
#else
    return firstZeroPortable(data, size);
#endif
}

inline size_t firstZeroPair(const uint8_t *data, size_t size) {
#if defined(__SSE2__)
    return firstZeroPairSse2(data, size);
#else
    return firstZeroPairPortable(data, size);
#endif
}

}  // namespace mp3
