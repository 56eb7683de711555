// single_byte_decoding.cpp -- a table lookup a byte: no converter, no state between texts.
#include "single_byte_decoding.hpp"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace mp3s_impl {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a == b) return true;
    for (size_t index = 0; index < a.size(); ++index) {
        // The casts keep bytes past 0x7F from reaching toupper as negative values, for which its
        // behaviour is undefined.
        if (std::toupper(static_cast<unsigned char>(a[index])) != std::toupper(static_cast<unsigned char>(b[index]))) {
            return false;
        }
    }
    return true;
}

// "WINDOWS-1251" is also "CP1251".
bool namesPage(std::string_view encoding, std::string_view name) {
    if (sameName(encoding, name)) return true;
    constexpr std::string_view kWindows = "WINDOWS-";
    if (name.substr(0, kWindows.size()) != kWindows || encoding.size() < 2) return false;
    // "cp1251" matches "WINDOWS-1251": its first two letters match in any case, then "1251" must
    // equal the rest of the name exactly.
    return sameName(encoding.substr(0, 2), "CP") && encoding.substr(2) == name.substr(kWindows.size());
}

// Three bytes are the longest form written, enough because the caller's points come from 16-bit
// table entries. U+0416 takes the middle branch and gives D0 96.
void appendUtf8(uint32_t point, std::string &out) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

}  // namespace

const SingleByteCodePage *singleByteCodePage(std::string_view encoding) {
    for (size_t index = 0; index < kSingleByteCodePageCount; ++index) {
        const SingleByteCodePage &page = kSingleByteCodePages[index];
        // Skipped ahead of the name comparison, so the alias "CP1255" gives null too.
        if (std::strcmp(page.name, "WINDOWS-1255") == 0) continue;
        if (namesPage(encoding, page.name)) return &page;
    }
    return nullptr;
}

// The index is not checked: it must be below kSingleByteCodePageCount.
const SingleByteCodePage &singleByteCodePageAt(size_t index) { return kSingleByteCodePages[index]; }

std::string decodeSingleByte(const SingleByteCodePage &page, std::string_view bytes) {
    std::string out;
    // Two bytes a character hold points below U+0800; a text with many three-byte points makes the
    // string grow.
    out.reserve(bytes.size() * 2);
    for (char byte : bytes) {
        const uint8_t code = static_cast<uint8_t>(byte);
        if (code < 0x80) {
            out += byte;
            continue;
        }
        // The table starts at byte 0x80, and a zero entry marks an undefined byte.
        const uint16_t point = page.upper[code - 0x80];
        appendUtf8(point != 0 ? point : 0xFFFD, out);
    }
    return out;
}

}  // namespace mp3s_impl
