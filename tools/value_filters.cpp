// value_filters.cpp -- a value made safe for a file name, or changed in case, code point by code point.
#include "value_filters.hpp"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

namespace mp3summary {

namespace {

// The length of the well-formed UTF-8 sequence at `at`, and its code point; 0 when there is none.
size_t decodeAt(const std::string &text, size_t at, uint32_t &codePoint) {
    const auto byte = [&](size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    // A sequence cut off by the end of the text counts as malformed; this test also keeps the loop
    // below within the string.
    if (length == 0 || at + length > text.size()) return 0;
    // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // E2 82 AC starts with 2, then takes six bits from each later byte and gives 0x20AC.
    codePoint = lead & (0x7F >> length);
    for (size_t index = 1; index < length; ++index) {
        if ((byte(at + index) & 0xC0) != 0x80) return 0;
        codePoint = codePoint << 6 | (byte(at + index) & 0x3F);
    }
    // Two bytes need no minimum here, as leads C0 and C1 got length 0 above. E0 80 AF would give
    // 0x2F, below 0x800, and is refused.
    const bool shortest = (length == 3 && codePoint >= 0x800) || (length == 4 && codePoint >= 0x10000) || length == 2;
    if (!shortest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

// Appends without checking the range, so the caller must pass a code point that UTF-8 can hold.
// U+00E9 becomes C3 A9.
void encode(uint32_t codePoint, std::string &out) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | codePoint >> 6);
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | codePoint >> 12);
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | codePoint >> 18);
        out += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The case tables of a UTF-8 locale, whatever locale the process runs in; null without one.
locale_t caseLocale() {
    // Made once, on first use, and kept for the life of the process; a failure is kept too, and
    // not tried again.
    static const locale_t locale = [] {
        locale_t made = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return made != static_cast<locale_t>(nullptr) ? made : ::newlocale(LC_CTYPE_MASK, "C.utf8", nullptr);
    }();
    return locale;
}

// Runs `map` on each decoded code point, passing the source bytes' place as well so that it can
// copy them unchanged. The result grows in a second string because lengths may differ: U+0085
// takes two bytes, its '_' one.
template <typename Map>
void mapCodePoints(std::string &text, Map map) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        uint32_t codePoint = 0;
        const size_t length = decodeAt(text, at, codePoint);
        if (length == 0) {
            // Only one byte is passed through, so decoding resumes at the next: in C3 41 the 'A'
            // is still mapped.
            out += text[at++];
            continue;
        }
        map(codePoint, out, text, at, length);
        at += length;
    }
    text = std::move(out);
}

void changeCase(std::string &text, bool upper) {
    const locale_t locale = caseLocale();
    mapCodePoints(text, [&](uint32_t codePoint, std::string &out, const std::string &, size_t, size_t) {
        if (locale != static_cast<locale_t>(nullptr)) {
            const wint_t wide = static_cast<wint_t>(codePoint);
            encode(static_cast<uint32_t>(upper ? ::towupper_l(wide, locale) : ::towlower_l(wide, locale)), out);
        } else if (upper && codePoint >= 'a' && codePoint <= 'z') {
            out += static_cast<char>(codePoint - 'a' + 'A');
        } else if (!upper && codePoint >= 'A' && codePoint <= 'Z') {
            out += static_cast<char>(codePoint - 'A' + 'a');
        } else {
            encode(codePoint, out);
        }
    });
}

// Tested on code points, not bytes: the 0x85 inside C3 85 is no control character.
bool isControl(uint32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0); }

}  // namespace

void makePathSafe(std::string &text) {
    mapCodePoints(text, [](uint32_t codePoint, std::string &out, const std::string &in, size_t at, size_t length) {
        if (codePoint == '/' || codePoint == '\\' || isControl(codePoint)) {
            out += '_';
        } else {
            out.append(in, at, length);
        }
    });
    // Trimming follows the replacement, so "../a. " becomes ".._a. " and then "_a".
    const size_t first = text.find_first_not_of('.');
    const size_t last = text.find_last_not_of(". ");
    // Text of dots and spaces alone ends up empty, which callers must expect.
    if (first == std::string::npos || last == std::string::npos || last < first) {
        text.clear();
        return;
    }
    text = text.substr(first, last + 1 - first);
}

void toUpperCase(std::string &text) { changeCase(text, true); }
void toLowerCase(std::string &text) { changeCase(text, false); }

}  // namespace mp3summary
