// utf8_validity.cpp -- a strict UTF-8 check.
#include "utf8_validity.hpp"

#include <cstdint>

namespace mp3summary {

// Walks the bytes one sequence at a time, rebuilding each code point to check its range; empty
// input is valid. codePointCount does no such check and relies on its text being valid.
bool isValidUtf8(const std::string &bytes) {
    size_t index = 0;
    const size_t size = bytes.size();
    while (index < size) {
        const uint8_t lead = static_cast<uint8_t>(bytes[index]);
        if (lead < 0x80) {
            ++index;
            continue;
        }
        int extra = 0;
        uint32_t point = 0;
        uint32_t smallest = 0;
        // C0 and C1 are left out because they could only begin overlong forms.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            point = lead & 0x1F;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            point = lead & 0x0F;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            point = lead & 0x07;
            smallest = 0x10000;
        } else {
            return false;
        }
        // The remaining size includes the lead byte, so this keeps the reads below in bounds.
        if (size - index <= static_cast<size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            const uint8_t next = static_cast<uint8_t>(bytes[index + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        // E2 82 AC gives 0x20AC and passes; E0 80 80 gives 0, below 0x800, and fails.
        if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        index += extra + 1;
    }
    return true;
}

size_t codePointCount(const std::string &utf8) {
    size_t count = 0;
    for (char byte : utf8) {
        // Continuation bytes are skipped, so each sequence counts once, by its lead.
        if ((static_cast<uint8_t>(byte) & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace mp3summary
