// letter_scoring.cpp -- a table lookup a byte pair.
#include "letter_scoring.hpp"

namespace mp3s_impl {

namespace {

// Letters the language does not write, and signs beside anything, are what wrong pages give.
constexpr uint32_t kForeignCost = 14;
constexpr uint32_t kSignCost = 10;

uint32_t pairCost(const LetterModel &model, uint8_t first, uint8_t second, bool ascii) {
    // A language of another script pays for ASCII letters what Latin languages mostly do.
    if (first == kForeignSymbol || second == kForeignSymbol) return ascii ? kAsciiPairCost : kForeignCost;
    if (first == kSignSymbol || second == kSignSymbol) return kSignCost;
    return static_cast<uint32_t>(model.costs[first * model.size + second] - 'A');
}

}  // namespace

uint32_t letterCost(const LetterModel &model, std::string_view text) {
    uint32_t cost = 0;
    uint8_t last = kBoundarySymbol;
    bool lastAscii = true;
    for (size_t index = 0; index <= text.size(); ++index) {
        const uint8_t byte = index < text.size() ? static_cast<uint8_t>(text[index]) : ' ';
        const uint8_t symbol = model.symbols[byte];
        if (symbol == kUndefinedSymbol) return kUnfit;
        const bool ascii = byte < 0x80;
        cost += pairCost(model, last, symbol, ascii && lastAscii);
        last = symbol;
        lastAscii = ascii;
    }
    return cost;
}

}  // namespace mp3s_impl
