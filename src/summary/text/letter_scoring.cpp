// letter_scoring.cpp -- a table lookup a byte pair.
#include "letter_scoring.hpp"

#include "code_page_tables.hpp"

namespace mp3s_impl {

namespace {

// An upper-case letter straight after a lower-case one, which words of no script have and the
// bytes of another page's characters often make.
constexpr uint32_t kCaseCost = 16;

}  // namespace

uint32_t letterCost(const LetterModel &model, std::string_view text, uint32_t limit) {
    const uint8_t *letterCase = kSingleByteCodePages[model.page].letterCase;
    uint32_t cost = 0;
    uint8_t last = kBoundarySymbol;
    uint8_t lastCase = 0;
    for (size_t index = 0; index <= text.size(); ++index) {
        const uint8_t byte = index < text.size() ? static_cast<uint8_t>(text[index]) : ' ';
        const uint8_t symbol = model.symbols[byte];
        if (symbol == kUndefinedSymbol) return kUnfit;
        cost += static_cast<uint32_t>(model.costs[last * model.size + symbol] - 'A');
        const uint8_t thisCase = letterCase[byte];
        if (thisCase == 2 && lastCase == 1) cost += kCaseCost;
        if (cost > limit) return kUnfit;
        last = symbol;
        lastCase = thisCase;
    }
    return cost;
}

}  // namespace mp3s_impl
