// encoding_guess.cpp -- uchardet over the texts that are not UTF-8, then the CJK preference.
#include "encoding_guess.hpp"

#include <iconv.h>
#include <uchardet.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_set>

#include "common_hangul.hpp"
#include "frequent_han.hpp"
#include "legacy_decoding.hpp"

namespace mp3s_impl {

namespace {

enum class Script { None, Japanese, Chinese, Korean };

struct CjkEncoding {
    const char *name;
    Script script;
};

// The code pages that compete; uchardet's own name for one of them competes beside it.
constexpr CjkEncoding kCompetitors[] = {
    {"CP932", Script::Japanese}, {"EUC-JP", Script::Japanese}, {"CP936", Script::Chinese},
    {"CP950", Script::Chinese},  {"CP949", Script::Korean},
};

constexpr CjkEncoding kCjkNames[] = {
    {"SHIFT_JIS", Script::Japanese}, {"CP932", Script::Japanese}, {"WINDOWS-31J", Script::Japanese},
    {"EUC-JP", Script::Japanese},    {"ISO-2022-JP", Script::Japanese},
    {"GB18030", Script::Chinese},    {"GBK", Script::Chinese},     {"GB2312", Script::Chinese},
    {"CP936", Script::Chinese},      {"HZ-GB-2312", Script::Chinese}, {"BIG5", Script::Chinese},
    {"BIG5-HKSCS", Script::Chinese}, {"CP950", Script::Chinese},   {"EUC-TW", Script::Chinese},
    {"EUC-KR", Script::Korean},      {"UHC", Script::Korean},      {"CP949", Script::Korean},
    {"ISO-2022-KR", Script::Korean}, {"JOHAB", Script::Korean},
};

Script scriptOf(const std::string &encoding) {
    std::string upper = encoding;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const CjkEncoding &entry : kCjkNames) {
        if (upper == entry.name) return entry.script;
    }
    return Script::None;
}

// Decodes one code point of valid UTF-8 at `index`, moving past it.
uint32_t nextCodePoint(std::string_view utf8, size_t &index) {
    const auto byte = [&](size_t at) { return static_cast<uint8_t>(utf8[at]); };
    const uint8_t lead = byte(index);
    if (lead < 0x80) return utf8[index++];
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    uint32_t point = lead & (0x3F >> extra);
    ++index;
    while (extra-- > 0 && index < utf8.size()) point = (point << 6) | (byte(index++) & 0x3F);
    return point;
}

std::unordered_set<uint32_t> codePointsOf(std::initializer_list<const char *> texts) {
    std::unordered_set<uint32_t> points;
    for (const char *text : texts) {
        const std::string_view view(text);
        for (size_t index = 0; index < view.size();) points.insert(nextCodePoint(view, index));
    }
    return points;
}

const std::unordered_set<uint32_t> &frequentHan() {
    static const std::unordered_set<uint32_t> points = codePointsOf({kFrequentHan});
    return points;
}

const std::unordered_set<uint32_t> &frequentKanji() {
    static const std::unordered_set<uint32_t> points =
        codePointsOf({kFrequentHan, kFrequentJapaneseKanji});
    return points;
}

// How much of a text must be common characters for a CJK code page to beat a single-byte guess.
constexpr double kConfidentShare = 0.9;

bool isCommonHangul(uint32_t point) {
    if (point < kFirstHangulSyllable || point >= kFirstHangulSyllable + kHangulSyllableCount) return false;
    const uint32_t offset = point - kFirstHangulSyllable;
    return (kCommonHangulBits[offset / 8] >> (offset % 8)) & 1;
}

bool isKana(uint32_t point) { return point >= 0x3041 && point <= 0x30FF && point != 0x30FB; }
bool isHan(uint32_t point) {
    return (point >= 0x4E00 && point <= 0x9FFF) || (point >= 0x3400 && point <= 0x4DBF) ||
           (point >= 0xF900 && point <= 0xFAFF) || (point >= 0x20000 && point <= 0x3FFFF);
}

// Letters of some script, as opposed to punctuation, symbols and spaces.
bool isLetterLike(uint32_t point) {
    if (point < 0x80) return false;
    if (point >= 0x2000 && point <= 0x2BFF) return false;   // punctuation, symbols, arrows
    if (point >= 0x3000 && point <= 0x303F) return false;   // CJK punctuation
    if (point >= 0xFF00 && point <= 0xFF0F) return false;   // full-width punctuation
    if (point >= 0xFF1A && point <= 0xFF20) return false;
    if (point == 0x30FB || point == 0x30FC) return false;   // middle dot, long vowel mark
    return true;
}

double shareFor(std::string_view utf8, Script script) {
    size_t counted = 0;
    size_t common = 0;
    for (size_t index = 0; index < utf8.size();) {
        const uint32_t point = nextCodePoint(utf8, index);
        if (!isLetterLike(point)) continue;
        ++counted;
        switch (script) {
            case Script::Japanese:
                common += isKana(point) || (isHan(point) && frequentKanji().count(point) != 0);
                break;
            case Script::Chinese:
                common += isHan(point) && frequentHan().count(point) != 0;
                break;
            case Script::Korean:
                common += isCommonHangul(point) || (isHan(point) && frequentHan().count(point) != 0);
                break;
            case Script::None:
                break;
        }
    }
    return counted == 0 ? 0.0 : static_cast<double>(common) / static_cast<double>(counted);
}

// The share over all the texts, or -1 when one of them does not decode cleanly.
double shareOfAll(const std::vector<std::string_view> &texts, const std::string &encoding,
                  Script script) {
    std::string all;
    std::string decoded;
    for (std::string_view text : texts) {
        if (!decodeStrictly(text, encoding, decoded)) return -1.0;
        all += decoded;
        all += '\n';
    }
    return shareFor(all, script);
}

struct DetectorDelete {
    void operator()(uchardet_t detector) const { uchardet_delete(detector); }
};

// uchardet fails only for want of memory, which fails the read rather than leaving a guess out.
// Some of its probers drop the data they could not copy and carry on, so a wrong guess would
// pass for a right one; only errno tells.
std::string uchardetGuess(const std::vector<std::string_view> &texts) {
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, DetectorDelete> detector(uchardet_new());
    if (detector == nullptr) throw std::bad_alloc();
    for (std::string_view text : texts) {
        errno = 0;
        if (uchardet_handle_data(detector.get(), text.data(), text.size()) != 0 ||
            uchardet_handle_data(detector.get(), "\n", 1) != 0 || errno == ENOMEM) {
            throw std::bad_alloc();
        }
    }
    // The answer is copied with strdup; when that fails, uchardet answers "" as if it could not
    // tell, and only errno shows the difference.
    errno = 0;
    uchardet_data_end(detector.get());
    const char *found = uchardet_get_charset(detector.get());
    if ((found == nullptr || *found == '\0') && errno == ENOMEM) throw std::bad_alloc();
    return found != nullptr ? found : "";
}

// The single-byte pages of other scripts than Latin that uchardet names. A Latin page it prefers
// to Windows-1252 is mostly Western text with accents it did not expect.
bool isOtherScript(const std::string &encoding) {
    static const char *const kNames[] = {"WINDOWS-1251", "WINDOWS-1253", "WINDOWS-1255", "WINDOWS-1256",
                                         "KOI8-R", "KOI8-U", "ISO-8859-5", "ISO-8859-6", "ISO-8859-7",
                                         "ISO-8859-8", "ISO-8859-11", "IBM855", "IBM866", "MAC-CYRILLIC",
                                         "TIS-620", "WINDOWS-874"};
    for (const char *name : kNames) {
        if (encoding == name) return true;
    }
    return false;
}

}  // namespace

bool isCjkEncoding(const std::string &encoding) { return scriptOf(encoding) != Script::None; }

double commonCharacterShare(std::string_view utf8, const std::string &encoding) {
    return shareFor(utf8, scriptOf(encoding));
}

std::string guessEncoding(const std::vector<std::string_view> &texts) {
    std::string guess = uchardetGuess(texts);
    // ASCII or UTF-8 cannot be right for texts that failed the UTF-8 check.
    if (guess.empty() || guess == "ASCII" || guess == "UTF-8" || !canDecode(guess) ||
        (scriptOf(guess) == Script::None && !isOtherScript(guess))) {
        guess = kFallbackEncoding;
    }
    const Script guessScript = scriptOf(guess);
    // Short CJK texts are often taken for a single-byte code page; a CJK code page then has to
    // decode them cleanly into the common characters of its script to win.
    std::string best = guess;
    double bestShare = guessScript == Script::None ? kConfidentShare - 1e-9
                                                   : shareOfAll(texts, guess, guessScript);
    for (const CjkEncoding &competitor : kCompetitors) {
        const double share = shareOfAll(texts, competitor.name, competitor.script);
        if (share > bestShare) {
            best = competitor.name;
            bestShare = share;
        }
    }
    return best;
}

}  // namespace mp3s_impl
