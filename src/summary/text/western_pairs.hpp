// western_pairs.hpp -- which letter pairs Western European words hold, in Windows-1252, as data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mp3s_impl {

// A byte's class in Windows-1252: a boundary (space, digit, ASCII punctuation), a symbol, a
// byte the page leaves undefined, or a letter folded to lower case.
enum : uint8_t { kWesternBoundary = 0, kWesternSymbol = 1, kWesternUndefined = 2, kWesternFirstLetter = 3 };
constexpr size_t kWesternClassCount = 64;

extern const uint8_t kWesternClassOf[256];
// kWesternClassCount rows of kWesternClassCount: '1' where the pair of classes occurs in words.
extern const char kWesternPairSeen[];

}  // namespace mp3s_impl
