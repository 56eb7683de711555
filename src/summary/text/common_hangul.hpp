// common_hangul.hpp -- the Hangul syllables that Korean text is made of, as data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mp3s_impl {

constexpr uint32_t kFirstHangulSyllable = 0xAC00;
constexpr size_t kHangulSyllableCount = 11172;

// The 2,350 syllables of KS X 1001; CP949's extension reaches the rest, which is where wrong
// decodings land.
extern const uint8_t kCommonHangulBits[kHangulSyllableCount / 8 + 1];

}  // namespace mp3s_impl
