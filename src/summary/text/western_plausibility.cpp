// western_plausibility.cpp -- the pair table of Western words, walked once over the bytes.
#include "western_plausibility.hpp"

#include <cstdint>

#include "cjk_scoring.hpp"
#include "letter_scoring.hpp"
#include "western_pairs.hpp"

namespace mp3s_impl {

namespace {

bool isUpperCase(uint8_t byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) ||
           byte == 0x8A || byte == 0x8C || byte == 0x8E || byte == 0x9F;
}

bool isLowerCase(uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 0xDF && byte != 0xF7) || byte == 0x9A ||
           byte == 0x9C || byte == 0x9E;
}

// Quotes (not the low single one, rare, and a Shift-JIS lead byte), dashes, the inverted marks, the ordinals and the Catalan middle dot stand beside
// letters; the other symbols (¹, ³, ¾, ®, ¶ ...) beside them are mostly another page's letters.
bool isPunctuation(uint8_t byte) {
    switch (byte) {
        case 0x84: case 0x85: case 0x8B: case 0x91: case 0x92: case 0x93: case 0x94:
        case 0x95: case 0x96: case 0x97: case 0x9B: case 0xA0: case 0xA1: case 0xAA: case 0xAB:
        case 0xAD: case 0xB0: case 0xB4: case 0xB7: case 0xBA: case 0xBB: case 0xBF:
            return true;
        default:
            return false;
    }
}

bool pairSeen(uint8_t first, uint8_t second) {
    const unsigned index = first * 256u + second;
    return (kWesternPairBits[index / 8] >> (index % 8)) & 1;
}

// Whether a word (letters only) that holds a pair the table doubts reads better as a Western
// language than as any other single-byte one (by the letter models) or any CJK page (by its
// characters), a tie going to the other: the pair alone is often both, the word rarely.
bool readsWestern(std::string_view word) {
    // The Western languages' models come first.
    const size_t westernPage = kLetterModels[0].page;
    uint32_t western = kUnfit;
    size_t index = 0;
    for (; index < kLetterModelCount && kLetterModels[index].page == westernPage; ++index) {
        const uint32_t cost = letterCost(kLetterModels[index], word, western == kUnfit ? kUnfit - 1 : western);
        if (cost < western) western = cost;
    }
    if (western == kUnfit) return false;
    for (; index < kLetterModelCount; ++index) {
        if (letterCost(kLetterModels[index], word, western) != kUnfit) return false;
    }
    for (size_t page = 0; page < kCjkCodePageCount; ++page) {
        if (cjkCost(kCjkCodePages[page], word) <= western) return false;
    }
    return true;
}

}  // namespace

bool isPlausibleWindows1252(std::string_view bytes) {
    uint8_t last = ' ';
    uint8_t lastClass = kWesternBoundary;
    size_t wordStart = 0;
    bool doubted = false;  // the current word holds a pair the table does not know
    for (size_t index = 0; index <= bytes.size(); ++index) {
        // A virtual space after the end closes the last word.
        const uint8_t byte = index < bytes.size() ? static_cast<uint8_t>(bytes[index]) : ' ';
        const uint8_t cls = kWesternClassOf[byte];
        if (cls == kWesternUndefined) return false;
        if (cls == kWesternLetter && lastClass != kWesternLetter) wordStart = index;
        if (byte >= 0x80 || last >= 0x80) {
            const bool letters = cls == kWesternLetter || lastClass == kWesternLetter;
            const bool sign = (cls == kWesternSymbol && !isPunctuation(byte)) ||
                              (lastClass == kWesternSymbol && !isPunctuation(last));
            if (letters && sign) return false;
            // Two symbols past ASCII, one of them no punctuation: "·¢", "°×".
            if (sign && cls == kWesternSymbol && lastClass == kWesternSymbol && byte >= 0x80 && last >= 0x80) {
                return false;
            }
            const bool punctuation = cls == kWesternSymbol || lastClass == kWesternSymbol;
            if (letters && !punctuation && !pairSeen(last, byte)) doubted = true;
            if (cls == kWesternLetter && lastClass == kWesternLetter && byte >= 0x80 && isUpperCase(byte) &&
                isLowerCase(last)) {
                return false;
            }
        }
        if (doubted && cls != kWesternLetter && lastClass == kWesternLetter) {
            if (!readsWestern(bytes.substr(wordStart, index - wordStart))) return false;
            doubted = false;
        }
        last = byte;
        lastClass = cls;
    }
    return true;
}

}  // namespace mp3s_impl
