// json_output.cpp -- JSON written straight into one string, so a tag of a million frames costs
// its text and no document tree.
#include "json_output.hpp"

#include <cstdio>
#include <string_view>

#include "mp3reader.h"
#include "utf8_validity.hpp"

namespace mp3s {

namespace {

void appendTextOrNull(std::string &out, const char *text) {
    if (text == nullptr) {
        out += "null";
    } else {
        appendJsonString(out, text);
    }
}

void appendHex(std::string &out, std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    out += '"';
    for (char byte : bytes) {
        out += kDigits[static_cast<unsigned char>(byte) >> 4];
        out += kDigits[static_cast<unsigned char>(byte) & 0x0F];
    }
    out += '"';
}

}  // namespace

void appendJsonString(std::string &out, std::string_view text) {
    out += '"';
    size_t index = 0;
    while (index < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[index]);
        if (byte >= 0x80) {
            const size_t length = sequenceLength(text.substr(index));
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                ++index;
            } else {
                out.append(text.data() + index, length);
                index += length;
            }
            continue;
        }
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                    out += escape;
                } else {
                    out += static_cast<char>(byte);
                }
        }
        ++index;
    }
    out += '"';
}

std::string jsonOf(const Mp3sResult &result, const char *fileName, size_t fileNameLength) {
    std::string out;
    out += "{\"file\":";
    if (fileName == nullptr) {
        out += "null";
    } else {
        const std::string_view name(fileName, fileNameLength);
        appendJsonString(out, name);
        if (!isValidUtf8(name)) {
            out += ",\"fileBytes\":";
            appendHex(out, name);
        }
    }
    const bool ok = result.status == MP3S_OK || result.status == MP3S_NO_TAG;
    out += ok ? ",\"ok\":true" : ",\"ok\":false";
    out += ",\"status\":";
    appendJsonString(out, mp3sStatusName(result.status));
    if (!ok) {
        out += ",\"error\":";
        appendJsonString(out, result.error);
    }
    out += ",\"tags\":{";
    bool first = true;
    for (const auto &tag : result.tags) {
        if (!first) out += ',';
        first = false;
        appendJsonString(out, tag.first);
        out += ':';
        appendJsonString(out, tag.second);
    }
    out += "},\"codePage\":" + std::to_string(result.codePage);
    out += ",\"encoding\":";
    appendTextOrNull(out, result.encoding);
    // The reader's own summary, when it was asked for.
    if (result.rawWanted && !result.hasRaw) {
        out += ",\"raw\":null";
    } else if (result.rawWanted) {
        out += ",\"raw\":";
        const RawSummary &raw = result.raw;
        out += "{\"title\":";
        appendTextOrNull(out, raw.title);
        out += ",\"author\":";
        appendTextOrNull(out, raw.author);
        out += ",\"comments\":";
        appendTextOrNull(out, raw.comments);
        out += ",\"properties\":[";
        first = true;
        for (const RawProperty &property : raw.properties) {
            if (!first) out += ',';
            first = false;
            out += "{\"name\":";
            appendTextOrNull(out, property.name);
            out += ",\"type\":" + std::to_string(property.type) + ",\"value\":";
            if (property.type == MP3S_VALUE_INTEGER) {
                out += std::to_string(property.number);
            } else if (property.type == MP3S_VALUE_STRING) {
                appendTextOrNull(out, property.text);
            } else {
                out += "null";
            }
            out += '}';
        }
        out += "]}";
    }
    out += ",\"warnings\":[";
    first = true;
    for (const std::string &warning : result.warnings) {
        if (!first) out += ',';
        first = false;
        appendJsonString(out, warning);
    }
    out += "]}";
    return out;
}

}  // namespace mp3s
