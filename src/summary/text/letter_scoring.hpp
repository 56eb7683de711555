// letter_scoring.hpp -- what texts cost, in bits, read in a single-byte code page as one language.
#pragma once

#include <cstdint>
#include <string_view>

#include "letter_models.hpp"

namespace mp3s_impl {

constexpr uint32_t kUnfit = UINT32_MAX;
// What a pair of ASCII bytes with a letter costs a language that does not write Latin letters
// (as its table has it too).
constexpr uint32_t kAsciiPairCost = 6;

// The sum over the text's adjacent bytes (the text between boundaries) of the model's cost of
// the second after the first; kUnfit when a byte is undefined in the page, or as soon as the
// sum passes `limit`. One pass, no allocation.
uint32_t letterCost(const LetterModel &model, std::string_view text, uint32_t limit = kUnfit - 1);

}  // namespace mp3s_impl
