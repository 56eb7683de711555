// encoding_guess.cpp -- every code page that fits the texts, by what its languages make of them.
#include "encoding_guess.hpp"

#include <iconv.h>
#include <uchardet.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_set>

#include "cjk_scoring.hpp"
#include "code_page_tables.hpp"
#include "common_hangul.hpp"
#include "frequent_han.hpp"
#include "letter_scoring.hpp"
#include "legacy_decoding.hpp"

namespace mp3s_impl {

namespace {

enum class Script { None, Japanese, Chinese, Korean };

struct CjkEncoding {
    const char *name;
    Script script;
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

struct DetectorDelete {
    void operator()(uchardet_t detector) const { uchardet_delete(detector); }
};

// uchardet fails only for want of memory, which fails the read rather than leaving a guess out.
// Some of its probers drop the data they could not copy and carry on, so a wrong guess would
// pass for a right one; only errno tells.
std::string uchardetGuess(const std::string_view *texts, size_t count) {
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, DetectorDelete> detector(uchardet_new());
    if (detector == nullptr) throw std::bad_alloc();
    for (size_t index = 0; index < count; ++index) {
        const std::string_view text = texts[index];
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

// uchardet's answer where it names a page iconv knows, else Windows-1252.
std::string uchardetFallback(const std::string_view *texts, size_t count) {
    const std::string guess = uchardetGuess(texts, count);
    if (guess.empty() || guess == "ASCII" || guess == "UTF-8" || !canDecode(guess)) return kFallbackEncoding;
    return guess;
}

}  // namespace

bool isCjkEncoding(const std::string &encoding) { return scriptOf(encoding) != Script::None; }

double commonCharacterShare(std::string_view utf8, const std::string &encoding) {
    return shareFor(utf8, scriptOf(encoding));
}

namespace {

// What a file's texts cost read in each code page that fits them all, the cheapest first.
struct Reading {
    const char *encoding = nullptr;
    uint64_t cost = UINT64_MAX;
};

// How much worse than the best reading of a text a page's reading may be and still count: a
// page this far behind on one text is out for the file.
constexpr uint32_t kHopelessBits = 24;

// What each single-byte page makes of all the texts, each text as the page's cheapest
// language; UINT64_MAX for a page that does not fit a text or falls hopelessly behind.
void singleByteCosts(const std::string_view *texts, size_t count, uint64_t *costs) {
    for (size_t page = 0; page < kSingleByteCodePageCount; ++page) costs[page] = 0;
    for (size_t text = 0; text < count; ++text) {
        uint32_t best[kMostSingleBytePages];
        for (size_t page = 0; page < kSingleByteCodePageCount; ++page) best[page] = kUnfit;
        uint32_t bestOfAll = kUnfit;
        for (size_t index = 0; index < kLetterModelCount; ++index) {
            const LetterModel &model = kLetterModels[index];
            if (costs[model.page] == UINT64_MAX) continue;
            const uint32_t bound = bestOfAll == kUnfit ? kUnfit - 1 : bestOfAll + kHopelessBits;
            const uint32_t cost = letterCost(model, texts[text], std::min(bound, best[model.page]));
            if (cost == kUnfit) continue;
            best[model.page] = cost;
            bestOfAll = std::min(bestOfAll, cost);
        }
        for (size_t page = 0; page < kSingleByteCodePageCount; ++page) {
            const bool out = best[page] == kUnfit || best[page] > bestOfAll + kHopelessBits;
            costs[page] = out || costs[page] == UINT64_MAX ? UINT64_MAX : costs[page] + best[page];
        }
    }
}

uint64_t cjkCostOfAll(const CjkCodePage &page, const std::string_view *texts, size_t count) {
    uint64_t total = 0;
    for (size_t index = 0; index < count; ++index) {
        const uint32_t cost = cjkCost(page, texts[index]);
        if (cost == kCjkUnfit) return UINT64_MAX;
        total += cost;
    }
    return total;
}

// Bits by which another page must read the texts better than Windows-1252, the page that
// Latin-1's declaration means in practice. The same for every page: the Latin pages' words that
// Western words also spell have stood against the Western models in the one-pass test already.
constexpr uint64_t kDeclarationBits = 4;

}  // namespace

std::string guessEncoding(const std::string_view *texts, size_t count) {
    Reading best;
    uint64_t costs[kMostSingleBytePages];
    singleByteCosts(texts, count, costs);
    uint64_t western = UINT64_MAX;
    for (size_t index = 0; index < kSingleByteCodePageCount; ++index) {
        const char *page = kSingleByteCodePages[index].name;
        if (std::strcmp(page, kFallbackEncoding) == 0) western = costs[index];
        if (costs[index] < best.cost) best = Reading{page, costs[index]};
    }
    for (size_t index = 0; index < kCjkCodePageCount; ++index) {
        const uint64_t cost = cjkCostOfAll(kCjkCodePages[index], texts, count);
        if (cost < best.cost) best = Reading{kCjkCodePages[index].name, cost};
    }
    // Texts of a page the tables do not cover (Cyrillic DOS and Mac pages, KOI8-U ...).
    if (best.encoding == nullptr) return uchardetFallback(texts, count);
    if (western != UINT64_MAX && western <= best.cost + kDeclarationBits) return kFallbackEncoding;
    return best.encoding;
}

}  // namespace mp3s_impl
