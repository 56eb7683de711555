// letter_scoring.cpp -- a table lookup a byte pair.
#include "letter_scoring.hpp"

namespace mp3s_impl {

uint32_t letterCost(const LetterModel &model, std::string_view text, uint32_t limit) {
    uint32_t cost = 0;
    uint8_t last = kBoundarySymbol;
    for (size_t index = 0; index <= text.size(); ++index) {
        const uint8_t byte = index < text.size() ? static_cast<uint8_t>(text[index]) : ' ';
        const uint8_t symbol = model.symbols[byte];
        if (symbol == kUndefinedSymbol) return kUnfit;
        cost += static_cast<uint32_t>(model.costs[last * model.size + symbol] - 'A');
        if (cost > limit) return kUnfit;
        last = symbol;
    }
    return cost;
}

}  // namespace mp3s_impl
