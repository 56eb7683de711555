// text_values.cpp -- text frames that hold several values, as one text joined with "/".
#include "id3/text_values.hpp"

#include <cstring>

namespace mp3 {

size_t joinValuesFrom(uint8_t *text, size_t size, size_t firstZero) {
    size_t written = firstZero;
    bool separatorDue = false;
    for (size_t read = written; read < size; ++read) {
        const uint8_t byte = text[read];
        if (byte == 0) {
            separatorDue = written > 0;  // no separator before the first value
            continue;
        }
        if (separatorDue) text[written++] = kValueSeparator;
        separatorDue = false;
        text[written++] = byte;
    }
    std::memset(text + written, 0, size - written);
    return written;
}

}  // namespace mp3
