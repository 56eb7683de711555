// control_escape.cpp -- escaping of control characters for the person-readable output.
#include "control_escape.hpp"

#include <cstdint>
#include <cstdio>

namespace mp3summary {

std::string escapeControls(const std::string &utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t index = 0; index < utf8.size(); ++index) {
        const uint8_t byte = static_cast<uint8_t>(utf8[index]);
        char escape[8];
        if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else if (byte == 0xC2 && index + 1 < utf8.size() &&
                   static_cast<uint8_t>(utf8[index + 1]) >= 0x80 &&
                   static_cast<uint8_t>(utf8[index + 1]) <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<uint8_t>(utf8[index + 1]));
            out += escape;
            ++index;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

}  // namespace mp3summary
