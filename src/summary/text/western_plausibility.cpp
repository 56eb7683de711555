// western_plausibility.cpp -- the pair table of Western words, walked once over the bytes.
#include "western_plausibility.hpp"

#include <cstdint>

#include "western_pairs.hpp"

namespace mp3s_impl {

namespace {

bool isLetterClass(uint8_t cls) { return cls >= kWesternFirstLetter; }

bool isUpperCase(uint8_t byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) ||
           byte == 0x8A || byte == 0x8C || byte == 0x8E || byte == 0x9F;
}

bool isLowerCase(uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 0xDF && byte != 0xF7) || byte == 0x9A ||
           byte == 0x9C || byte == 0x9E;
}

// Apostrophes, the acute accent typed as one, the Catalan middle dot and the soft hyphen
// stand inside words.
bool standsInWords(uint8_t byte) { return byte == 0x92 || byte == 0xB4 || byte == 0xB7 || byte == 0xAD; }

// Quotes, dashes, the inverted marks and the ordinals stand beside accented letters; the other
// symbols (¾, ¸, ®, ¶ ...) beside them are mostly the bytes of another code page's letters.
bool isPunctuation(uint8_t byte) {
    switch (byte) {
        case 0x82: case 0x84: case 0x85: case 0x8B: case 0x91: case 0x92: case 0x93: case 0x94:
        case 0x95: case 0x96: case 0x97: case 0x9B: case 0xA0: case 0xA1: case 0xAA: case 0xAB:
        case 0xAD: case 0xB0: case 0xB4: case 0xB7: case 0xBA: case 0xBB: case 0xBF:
            return true;
        default:
            return false;
    }
}

bool pairSeen(uint8_t first, uint8_t second) {
    return kWesternPairSeen[static_cast<size_t>(first) * kWesternClassCount + second] == '1';
}

}  // namespace

bool isPlausibleWindows1252(std::string_view bytes) {
    uint8_t last = ' ';  // the byte just back, and the classes of the two back
    uint8_t beforeClass = kWesternBoundary;
    uint8_t lastClass = kWesternBoundary;
    // Within the current run of bytes past ASCII: a letter, and a symbol other than punctuation.
    bool runHasLetter = false;
    bool runHasSymbol = false;
    for (size_t index = 0; index <= bytes.size(); ++index) {
        // A virtual space after the end closes the last word.
        const uint8_t byte = index < bytes.size() ? static_cast<uint8_t>(bytes[index]) : ' ';
        const uint8_t cls = kWesternClassOf[byte];
        if (cls == kWesternUndefined) return false;
        if (byte < 0x80) {
            runHasLetter = runHasSymbol = false;
        } else {
            runHasLetter = runHasLetter || isLetterClass(cls);
            runHasSymbol = runHasSymbol || (cls == kWesternSymbol && !isPunctuation(byte));
            if (runHasLetter && runHasSymbol) return false;
        }
        if (byte >= 0x80 || last >= 0x80) {
            const bool letters = isLetterClass(cls) || isLetterClass(lastClass);
            if (letters && cls != kWesternSymbol && lastClass != kWesternSymbol && !pairSeen(lastClass, cls)) {
                return false;
            }
            if (isLetterClass(cls) && isLetterClass(lastClass) && byte >= 0x80 && isUpperCase(byte) &&
                isLowerCase(last)) {
                return false;
            }
            if (isLetterClass(cls) && lastClass == kWesternSymbol && isLetterClass(beforeClass) &&
                !standsInWords(last)) {
                return false;
            }
        }
        beforeClass = lastClass;
        last = byte;
        lastClass = cls;
    }
    return true;
}

}  // namespace mp3s_impl
