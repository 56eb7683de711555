// unsynchronisation.hpp -- undoing the ID3v2 unsynchronisation scheme.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mp3 {

// Turns every FF 00 into FF, in place; returns the new length.
size_t undoUnsynchronisation(uint8_t *bytes, size_t size);

}  // namespace mp3
