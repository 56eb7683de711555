// cjk_scoring.cpp -- lead and trail bytes looked up in the page's table of costs.
#include "cjk_scoring.hpp"

#include <cstring>

#include "letter_scoring.hpp"

namespace mp3s_impl {

namespace {

// Half-width katakana, one byte each in Shift-JIS (and after 0x8E in EUC-JP): rare in tags.
constexpr uint32_t kHalfWidthKanaCost = 12;
// A character inside a word of Latin letters is what a pair of accented letters makes.
constexpr uint32_t kBesideLatinCost = 12;

bool isAsciiLetter(uint8_t byte) { return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'; }

bool isShiftJis(const CjkCodePage &page) { return std::strcmp(page.name, "CP932") == 0; }
bool isEucJp(const CjkCodePage &page) { return std::strcmp(page.name, "EUC-JP") == 0; }

}  // namespace

uint32_t cjkCost(const CjkCodePage &page, std::string_view text) {
    uint32_t cost = 0;
    for (size_t index = 0; index < text.size();) {
        const uint8_t lead = static_cast<uint8_t>(text[index]);
        if (lead < 0x80) {
            // ASCII letters cost what a language of another script pays for them.
            const uint8_t before = index > 0 ? static_cast<uint8_t>(text[index - 1]) : ' ';
            if (before < 0x80 && (isAsciiLetter(before) || isAsciiLetter(lead))) cost += kAsciiPairCost;
            if (index + 1 == text.size() && isAsciiLetter(lead)) cost += kAsciiPairCost;
            ++index;
            continue;
        }
        if (isShiftJis(page) && lead >= 0xA1 && lead <= 0xDF) {
            cost += kHalfWidthKanaCost;
            if (index > 0 && isAsciiLetter(static_cast<uint8_t>(text[index - 1]))) cost += kBesideLatinCost;
            if (index + 1 < text.size() && isAsciiLetter(static_cast<uint8_t>(text[index + 1]))) cost += kBesideLatinCost;
            ++index;
            continue;
        }
        if (index + 1 >= text.size()) return kCjkUnfit;
        const uint8_t trail = static_cast<uint8_t>(text[index + 1]);
        if (isEucJp(page) && lead == 0x8E && trail >= 0xA1 && trail <= 0xDF) {
            cost += kHalfWidthKanaCost;
            index += 2;
            continue;
        }
        if (lead < kCjkFirstLead || lead == 0xFF || trail < kCjkFirstTrail || trail == 0xFF) return kCjkUnfit;
        const char cell = page.costs[(lead - kCjkFirstLead) * kCjkTrailCount + (trail - kCjkFirstTrail)];
        if (cell == '.') return kCjkUnfit;
        cost += static_cast<uint32_t>(cell - 'A');
        if (index > 0 && isAsciiLetter(static_cast<uint8_t>(text[index - 1]))) cost += kBesideLatinCost;
        if (index + 2 < text.size() && isAsciiLetter(static_cast<uint8_t>(text[index + 2]))) cost += kBesideLatinCost;
        index += 2;
    }
    return cost;
}

}  // namespace mp3s_impl
