// v22_identifiers.hpp -- the ID3v2.2 to ID3v2.3 identifier table.
#pragma once

#include <cstddef>

namespace mp3 {

struct V22Identifier {
    char legacy[4];     // three characters and a terminator
    char successor[5];  // four characters and a terminator
};

constexpr size_t kV22IdentifierCount = 62;
extern const V22Identifier kV22Identifiers[kV22IdentifierCount];

// The ID3v2.3 identifier for a three-byte ID3v2.2 one, or null when unknown.
const char *v22Successor(const unsigned char *legacy);

}  // namespace mp3
