// western_pairs.hpp -- which byte pairs read as Western European words in Windows-1252, as data.
#pragma once

#include <cstdint>

namespace mp3s_impl {

// A byte's class in Windows-1252: a boundary (space, digit, ASCII punctuation), a symbol, a
// byte the page leaves undefined, or a letter.
enum : uint8_t { kWesternBoundary = 0, kWesternSymbol = 1, kWesternUndefined = 2, kWesternLetter = 3 };

extern const uint8_t kWesternClassOf[256];
// Bit (first * 256 + second): the pair, a letter in it and a byte past ASCII, is as Western
// words write it, and not rather what a Central European, Turkish or Baltic page would mean.
extern const uint8_t kWesternPairBits[256 * 256 / 8];

}  // namespace mp3s_impl
