// western_plausibility.cpp -- the pair table of Western words, walked once over the bytes.
#include "western_plausibility.hpp"

#include <cstdint>
#include <cstring>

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

enum class PairReading { Western, Doubted, Foreign };

// Two adjacent bytes, one past ASCII: foreign when the page leaves a byte undefined, a sign
// stands by a letter or another sign, or a lower-case letter runs into an upper-case accented
// one; doubted when the two letters are not in the table of Western pairs.
PairReading pairReading(uint8_t last, uint8_t byte) {
    const uint8_t lastClass = kWesternClassOf[last];
    const uint8_t cls = kWesternClassOf[byte];
    if (cls == kWesternUndefined || lastClass == kWesternUndefined) return PairReading::Foreign;
    const bool letters = cls == kWesternLetter || lastClass == kWesternLetter;
    const bool sign = (cls == kWesternSymbol && !isPunctuation(byte)) ||
                      (lastClass == kWesternSymbol && !isPunctuation(last));
    if (letters && sign) return PairReading::Foreign;
    // Two symbols past ASCII, one of them no punctuation: "·¢", "°×".
    if (sign && cls == kWesternSymbol && lastClass == kWesternSymbol && byte >= 0x80 && last >= 0x80) {
        return PairReading::Foreign;
    }
    if (cls == kWesternLetter && lastClass == kWesternLetter && byte >= 0x80 && isUpperCase(byte) &&
        isLowerCase(last)) {
        return PairReading::Foreign;
    }
    const bool punctuation = cls == kWesternSymbol || lastClass == kWesternSymbol;
    if (letters && !punctuation && !pairSeen(last, byte)) return PairReading::Doubted;
    return PairReading::Western;
}

constexpr size_t kNoByte = SIZE_MAX;

// The index of the first byte past ASCII from `from` on, or the size; eight bytes a step.
size_t nextHighByte(std::string_view bytes, size_t from) {
    size_t index = from;
    for (; index + 8 <= bytes.size(); index += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + index, sizeof word);
        if (word & 0x8080808080808080ull) break;
    }
    while (index < bytes.size() && static_cast<uint8_t>(bytes[index]) < 0x80) ++index;
    return index;
}

}  // namespace

bool isPlausibleWindows1252(std::string_view bytes) {
    const size_t size = bytes.size();
    const auto at = [&](size_t index) {
        // Virtual spaces before the start and after the end bound the first and last words.
        return index < size ? static_cast<uint8_t>(bytes[index]) : static_cast<uint8_t>(' ');
    };
    size_t contestedEnd = 0;  // the words before this have stood against the other pages
    for (size_t index = nextHighByte(bytes, 0); index < size; index = nextHighByte(bytes, index + 1)) {
        // Each pair with a byte past ASCII: the one it ends, and the one it starts unless the
        // next byte is past ASCII too, whose turn checks that.
        const size_t first = index == 0 ? kNoByte : index - 1;
        const size_t last = at(index + 1) >= 0x80 ? index : index + 1;
        for (size_t left = first; left != last; left = left == kNoByte ? 0 : left + 1) {
            const uint8_t one = left == kNoByte ? static_cast<uint8_t>(' ') : at(left);
            const PairReading reading = pairReading(one, at(left + 1));
            if (reading == PairReading::Foreign) return false;
            if (reading == PairReading::Doubted) {
                // The word of the pair's letter, read whole once.
                const size_t letter = left != kNoByte && kWesternClassOf[one] == kWesternLetter ? left : left + 1;
                size_t wordStart = letter;
                while (wordStart > 0 && kWesternClassOf[at(wordStart - 1)] == kWesternLetter) --wordStart;
                if (wordStart < contestedEnd) continue;
                size_t wordEnd = letter + 1;
                while (wordEnd < size && kWesternClassOf[at(wordEnd)] == kWesternLetter) ++wordEnd;
                if (!readsWestern(bytes.substr(wordStart, wordEnd - wordStart))) return false;
                contestedEnd = wordEnd;
            }
        }
    }
    return true;
}

}  // namespace mp3s_impl
