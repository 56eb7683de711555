// frame_identifier_words.hpp -- FrameInfo's identifiers as 32-bit words, row for row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mp3reader.h"

namespace mp3 {

// The lookup compares 16 rows at a time, so the column is padded to a
// multiple of 16; a match in the padding reads as "no row".
constexpr size_t kFrameIdentifierWordCount = 96;
static_assert(kFrameIdentifierWordCount % 16 == 0 &&
                  kFrameIdentifierWordCount >= MP3_FRAME_INFO_COUNT,
              "the column covers every row in whole chunks");

// Where identifier byte `index` sits in a word loaded from memory.
constexpr unsigned identifierByteShift(size_t index) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return 8 * (3 - static_cast<unsigned>(index));
#else
    return 8 * static_cast<unsigned>(index);
#endif
}

// At most four identifier bytes, up to a zero byte, as the word a 4-byte load from the
// frame gives; the bytes after a zero stay zero, so a shorter text matches no row.
constexpr uint32_t identifierWordOf(const char *identifier) {
    uint32_t word = 0;
    for (size_t index = 0; index < 4 && identifier[index] != 0; ++index) {
        word |= uint32_t{static_cast<uint8_t>(identifier[index])} << identifierByteShift(index);
    }
    return word;
}

constexpr uint32_t identifierWord(const char (&identifier)[5]) { return identifierWordOf(identifier); }

// Row r holds identifierWord(FrameInfo[r].identifier); the rows past the
// table's end are zero.
alignas(16) extern const uint32_t kFrameIdentifierWords[kFrameIdentifierWordCount];

}  // namespace mp3
