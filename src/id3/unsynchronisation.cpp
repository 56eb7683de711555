// unsynchronisation.cpp -- undoing the ID3v2 unsynchronisation scheme.
#include "id3/unsynchronisation.hpp"

namespace mp3 {

size_t undoUnsynchronisation(uint8_t *bytes, size_t size) {
    size_t written = 0;
    for (size_t read = 0; read < size; ++read) {
        bytes[written++] = bytes[read];
        if (bytes[read] == 0xFF && read + 1 < size && bytes[read + 1] == 0x00) ++read;
    }
    return written;
}

}  // namespace mp3
