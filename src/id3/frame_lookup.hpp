// frame_lookup.hpp -- the FrameInfo row of a frame identifier: a linear scan of the rows' words.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "id3/frame_identifier_words.hpp"

namespace mp3 {

// One row at a time, in row order; the fallback where SSE2 is missing.
inline int32_t rowOfWordPortable(uint32_t identifierWord) {
    for (int32_t row = 0; row < MP3_FRAME_INFO_COUNT; ++row) {
        if (kFrameIdentifierWords[row] == identifierWord) return row;
    }
    return MP3_FRAME_INFO_COUNT;
}

#if defined(__SSE2__)
// Sixteen rows per step, still in row order: the first chunk with an equal
// row gives the row by its bit in the mask.
inline int32_t rowOfWordSse2(uint32_t identifierWord) {
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(identifierWord));
    const __m128i *rows = reinterpret_cast<const __m128i *>(kFrameIdentifierWords);
    for (size_t chunk = 0; chunk < kFrameIdentifierWordCount / 4; chunk += 4) {
        const __m128i first = _mm_cmpeq_epi32(_mm_load_si128(rows + chunk), wanted);
        const __m128i second = _mm_cmpeq_epi32(_mm_load_si128(rows + chunk + 1), wanted);
        const __m128i third = _mm_cmpeq_epi32(_mm_load_si128(rows + chunk + 2), wanted);
        const __m128i fourth = _mm_cmpeq_epi32(_mm_load_si128(rows + chunk + 3), wanted);
        const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(first, second),
                                              _mm_packs_epi32(third, fourth));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        if (mask != 0) {
            const int32_t row = static_cast<int32_t>(4 * chunk) + __builtin_ctz(mask);
            return row < MP3_FRAME_INFO_COUNT ? row : MP3_FRAME_INFO_COUNT;
        }
    }
    return MP3_FRAME_INFO_COUNT;
}
#endif

// The number of the row whose identifier has this word, or MP3_FRAME_INFO_COUNT.
// A word with a zero byte matches no row: every identifier has four non-zero bytes.
inline int32_t rowOfWord(uint32_t identifierWord) {
#if defined(__SSE2__)
    return rowOfWordSse2(identifierWord);
#else
    return rowOfWordPortable(identifierWord);
#endif
}

}  // namespace mp3
