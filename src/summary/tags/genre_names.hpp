// genre_names.hpp -- the names of the ID3v1 genre numbers 0 to 191.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mp3s_impl {

constexpr size_t kGenreNameCount = 192;
extern const char *const kGenreNames[kGenreNameCount];

// The name of genre `number`, or null past the end of the list.
inline const char *genreName(uint64_t number) {
    return number < kGenreNameCount ? kGenreNames[number] : nullptr;
}

}  // namespace mp3s_impl
