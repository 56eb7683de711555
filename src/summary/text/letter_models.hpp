// letter_models.hpp -- each single-byte language's letter pairs and what they cost, as data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mp3s_impl {

// A byte's symbol in a model: a boundary (space, digit, punctuation), a letter the language
// does not write, a sign (a symbol that is not punctuation), a byte the page leaves undefined,
// or one of the language's letters, folded to lower case.
enum : uint8_t { kBoundarySymbol = 0, kForeignSymbol = 1, kSignSymbol = 2, kUndefinedSymbol = 3,
                 kFirstLetterSymbol = 4 };

struct LetterModel {
    const char *language;
    const char *codePage;     // a name of kSingleByteCodePages
    const uint8_t *symbols;   // 256 entries, the byte's symbol in this code page
    size_t size;              // symbols in all
    const char *costs;        // size rows of size: 'A' + bits for the second symbol after the first
};

extern const LetterModel kLetterModels[];
extern const size_t kLetterModelCount;

}  // namespace mp3s_impl
