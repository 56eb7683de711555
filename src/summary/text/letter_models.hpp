// letter_models.hpp -- each single-byte language's letter pairs and what they cost, as data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mp3s_impl {

// A byte's symbol in a model: a boundary (space, digit, punctuation), a letter the language
// does not write, a sign (a symbol that is not punctuation), a byte the page leaves undefined,
// an ASCII letter the language does not write, or one of the language's letters, folded to
// lower case. The costs of pairs with the first five are fixed ones, in the table all the same.
enum : uint8_t { kBoundarySymbol = 0, kForeignSymbol = 1, kSignSymbol = 2, kUndefinedSymbol = 3,
                 kOtherAsciiSymbol = 4, kFirstLetterSymbol = 5 };

struct LetterModel {
    const char *language;
    size_t page;              // its code page's index in kSingleByteCodePages
    const uint8_t *symbols;   // 256 entries, the byte's symbol in this code page
    size_t size;              // symbols in all
    const char *costs;        // size rows of size: 'A' + bits for the second symbol after the first
};

// The Western languages come first, so that a Western text sets a low bound early.

extern const LetterModel kLetterModels[];
extern const size_t kLetterModelCount;

}  // namespace mp3s_impl
