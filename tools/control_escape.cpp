// control_escape.cpp -- escaping of names and texts for the person-readable output and stderr.
#include "control_escape.hpp"

#include <cstdint>
#include <cstdio>

namespace mp3summary {

namespace {

// Length of the well-formed UTF-8 sequence that starts at `index`, or 0.
size_t sequenceLength(const std::string &bytes, size_t index) {
    const uint8_t lead = static_cast<uint8_t>(bytes[index]);
    size_t extra = 0;
    uint32_t point = 0;
    uint32_t smallest = 0;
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
        return 0;
    }
    if (bytes.size() - index <= extra) return 0;
    for (size_t k = 1; k <= extra; ++k) {
        const uint8_t next = static_cast<uint8_t>(bytes[index + k]);
        if ((next & 0xC0) != 0x80) return 0;
        point = (point << 6) | (next & 0x3F);
    }
    if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return extra + 1;
}

void appendHex(std::string &out, const char *form, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, form, value);
    out += escape;
}

}  // namespace

std::string escapeControls(const std::string &bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t index = 0; index < bytes.size(); ++index) {
        const uint8_t byte = static_cast<uint8_t>(bytes[index]);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            appendHex(out, "\\x%02X", byte);
        } else if (byte < 0x80) {
            out += static_cast<char>(byte);
        } else if (const size_t length = sequenceLength(bytes, index); length == 0) {
            appendHex(out, "\\x%02X", byte);
        } else if (length == 2 && byte == 0xC2 && static_cast<uint8_t>(bytes[index + 1]) <= 0x9F) {
            appendHex(out, "\\u%04X", static_cast<uint8_t>(bytes[index + 1]));
            ++index;
        } else {
            out.append(bytes, index, length);
            index += length - 1;
        }
    }
    return out;
}

}  // namespace mp3summary
