// utf16_ascii_run.hpp -- runs of ASCII UTF-16 units converted to bytes several at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mp3 {

// Both forms below convert the ASCII units (1 to 0x7F) at the start of the
// `units` code units at `data`, each to its one byte, into `out` (null: only
// counted), and return how many they converted. They look at blocks of 8
// units and stop at the first unit that is not ASCII or when fewer than 8
// are left, which the caller takes unit by unit. `out` has room for `units`
// bytes; nothing is written past the units converted.
constexpr size_t kAsciiBlockUnits = 8;

inline size_t convertAsciiRunPortable(const uint8_t *data, size_t units, bool bigEndian,
                                      uint8_t *out) {
    size_t done = 0;
    for (; units - done >= kAsciiBlockUnits; done += kAsciiBlockUnits) {
        for (size_t lane = 0; lane < kAsciiBlockUnits; ++lane) {
            const uint8_t *unit = data + 2 * (done + lane);
            const uint8_t high = bigEndian ? unit[0] : unit[1];
            const uint8_t low = bigEndian ? unit[1] : unit[0];
            if (high != 0 || low == 0 || low >= 0x80) return done + lane;
            if (out != nullptr) out[done + lane] = low;
        }
    }
    return done;
}

#if defined(__SSE2__)
inline size_t convertAsciiRunSse2(const uint8_t *data, size_t units, bool bigEndian,
                                  uint8_t *out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i limit = _mm_set1_epi16(0x80);
    size_t done = 0;
    for (; units - done >= kAsciiBlockUnits; done += kAsciiBlockUnits) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 2 * done));
        if (bigEndian) block = _mm_or_si128(_mm_slli_epi16(block, 8), _mm_srli_epi16(block, 8));
        // Signed compares: units of 0x8000 and above are negative and fail as well.
        const __m128i ascii =
            _mm_and_si128(_mm_cmpgt_epi16(block, zero), _mm_cmplt_epi16(block, limit));
        const unsigned mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(ascii, zero))) & 0xFF;
        const __m128i bytes = _mm_packus_epi16(block, zero);
        if (mask == 0xFF) {
            if (out != nullptr) _mm_storel_epi64(reinterpret_cast<__m128i *>(out + done), bytes);
            continue;
        }
        const size_t leading = static_cast<size_t>(__builtin_ctz(~mask));
        if (out != nullptr) {
            alignas(16) uint8_t lanes[16];
            _mm_store_si128(reinterpret_cast<__m128i *>(lanes), bytes);
            for (size_t lane = 0; lane < leading; ++lane) out[done + lane] = lanes[lane];
        }
        return done + leading;
    }
    return done;
}
#endif

inline size_t convertAsciiRun(const uint8_t *data, size_t units, bool bigEndian, uint8_t *out) {
#if defined(__SSE2__)
    return convertAsciiRunSse2(data, units, bigEndian, out);
#else
    return convertAsciiRunPortable(data, units, bigEndian, out);
#endif
}

}  // namespace mp3
