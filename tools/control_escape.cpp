// control_escape.cpp -- escaping of names and texts for the person-readable output and stderr.
#include "control_escape.hpp"

#include <cstdint>
#include <cstdio>

#include "mp3summary.h"

namespace mp3summary {

namespace {

// One escape of a byte or code point by its number, `form` giving the digits.
void appendEscape(std::string &out, const char *form, unsigned value) {
    char escape[8];
    const int length = std::snprintf(escape, sizeof escape, form, value);
    out.append(escape, static_cast<size_t>(length));
}

}  // namespace

std::string escapeControls(const std::string &bytes) {
    std::string out;
    out.reserve(bytes.size());
    appendEscaped(bytes, out, std::string::npos);
    return out;
}

bool appendEscaped(std::string_view bytes, std::string &out, size_t limit) {
    // The longest escape of one character is 6 bytes; a sequence is at most 4.
    constexpr size_t kLongestEscape = 6;
    for (size_t index = 0; index < bytes.size(); ++index) {
        if (limit != std::string::npos && out.size() + kLongestEscape > limit) return false;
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
            appendEscape(out, "\\x%02X", byte);
        } else if (byte < 0x80) {
            out += static_cast<char>(byte);
        } else if (const size_t length =
                       mp3sUtf8SequenceLength(bytes.data() + index, bytes.size() - index);
                   length == 0) {
            appendEscape(out, "\\x%02X", byte);
        } else if (length == 2 && byte == 0xC2 && static_cast<uint8_t>(bytes[index + 1]) <= 0x9F) {
            appendEscape(out, "\\u%04X", static_cast<uint8_t>(bytes[index + 1]));
            ++index;
        } else {
            out.append(bytes.substr(index, length));
            index += length - 1;
        }
    }
    return true;
}

}  // namespace mp3summary
