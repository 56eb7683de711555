// v22_successor.cpp -- the lookup over the ID3v2.2 identifier table beside it.
#include <cstring>

#include "id3/v22_identifiers.hpp"

namespace mp3 {

const char *v22Successor(const unsigned char *legacy) {
    for (const V22Identifier &row : kV22Identifiers) {
        if (std::memcmp(row.legacy, legacy, 3) == 0) return row.successor;
    }
    return nullptr;
}

}  // namespace mp3
