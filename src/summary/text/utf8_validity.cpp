// utf8_validity.cpp -- a strict UTF-8 check.
#include "utf8_validity.hpp"

#include <cstdint>

namespace mp3s_impl {

namespace {

// The number of continuation bytes a lead byte announces, or -1 for a byte that cannot lead.
int continuationCount(uint8_t lead) {
    if (lead < 0x80) return 0;
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return -1;
}

// Whether `next` may follow at position `index` (1-based) of a sequence led by `lead`;
// the second byte carries the overlong, surrogate and range limits.
bool mayFollow(uint8_t lead, int index, uint8_t next) {
    if ((next & 0xC0) != 0x80) return false;
    if (index != 1) return true;
    if (lead == 0xE0) return next >= 0xA0;
    if (lead == 0xED) return next <= 0x9F;
    if (lead == 0xF0) return next >= 0x90;
    if (lead == 0xF4) return next <= 0x8F;
    return true;
}

}  // namespace

size_t sequenceLength(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const uint8_t lead = static_cast<uint8_t>(bytes[0]);
    const int extra = continuationCount(lead);
    if (extra < 0 || bytes.size() <= static_cast<size_t>(extra)) return 0;
    for (int index = 1; index <= extra; ++index) {
        if (!mayFollow(lead, index, static_cast<uint8_t>(bytes[index]))) return 0;
    }
    return static_cast<size_t>(extra) + 1;
}

namespace {

// The length of the longest prefix that is valid UTF-8.
size_t validUtf8Prefix(std::string_view bytes) {
    size_t index = 0;
    while (index < bytes.size()) {
        if (static_cast<uint8_t>(bytes[index]) < 0x80) {
            ++index;
            continue;
        }
        const size_t length = sequenceLength(bytes.substr(index));
        if (length == 0) break;
        index += length;
    }
    return index;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) { return validUtf8Prefix(bytes) == bytes.size(); }

size_t withoutCutSequence(std::string_view bytes) {
    const size_t valid = validUtf8Prefix(bytes);
    if (valid == bytes.size()) return valid;
    const std::string_view rest = bytes.substr(valid);
    const uint8_t lead = static_cast<uint8_t>(rest[0]);
    const int extra = continuationCount(lead);
    if (extra <= 0 || rest.size() > static_cast<size_t>(extra)) return std::string_view::npos;
    for (size_t index = 1; index < rest.size(); ++index) {
        if (!mayFollow(lead, static_cast<int>(index), static_cast<uint8_t>(rest[index]))) {
            return std::string_view::npos;
        }
    }
    return valid;
}

bool isMostlyUtf8(std::string_view bytes) {
    size_t sequences = 0;
    size_t strays = 0;
    size_t index = 0;
    while (index < bytes.size()) {
        if (static_cast<uint8_t>(bytes[index]) < 0x80) {
            ++index;
            continue;
        }
        const size_t length = sequenceLength(bytes.substr(index));
        if (length == 0) {
            ++strays;
            ++index;
        } else {
            ++sequences;
            index += length;
        }
    }
    // Thai and Chinese legacy bytes make a well-formed sequence now and then; a UTF-8 text
    // with a few bad bytes holds at least twice as many sequences as bad bytes.
    return sequences > 0 && strays * 2 <= sequences;
}

std::string withReplacementCharacters(std::string_view bytes) {
    std::string repaired;
    repaired.reserve(bytes.size() + 8);
    size_t index = 0;
    while (index < bytes.size()) {
        if (static_cast<uint8_t>(bytes[index]) < 0x80) {
            repaired += bytes[index++];
            continue;
        }
        const size_t length = sequenceLength(bytes.substr(index));
        if (length == 0) {
            repaired += "\xEF\xBF\xBD";
            ++index;
        } else {
            repaired.append(bytes.substr(index, length));
            index += length;
        }
    }
    return repaired;
}

}  // namespace mp3s_impl
