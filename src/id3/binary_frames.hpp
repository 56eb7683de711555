// binary_frames.hpp -- what frames without a text structure say about themselves: POPM, PCNT,
// UFID and PRIV owners, GEOB descriptions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "id3/byte_view.hpp"
#include "id3/text_part.hpp"

namespace mp3 {

// A counter of four or more big-endian bytes; one past eight bytes saturates.
struct Counter {
    bool present;
    uint64_t value;
};

Counter readCounter(ByteView bytes);

// POPM: a Latin-1 e-mail address and its terminator, a rating byte, then an optional counter.
struct Popularimeter {
    bool wellFormed;  // the address is terminated and the rating byte is there
    ByteView email;   // Latin-1
    uint8_t rating;   // 0 for unknown, 1 (worst) to 255 (best)
    Counter counter;
};

Popularimeter readPopularimeter(ByteView body);

// UFID and PRIV: a Latin-1 owner and its terminator, then the owner's data.
struct OwnedData {
    bool wellFormed;  // the owner is terminated
    ByteView owner;   // Latin-1
    ByteView data;
};

OwnedData readOwnedData(ByteView body);

// GEOB: encoding, Latin-1 MIME type, file name and description each terminated in the
// encoding, then the object. The description is empty when the frame ends before it.
TextPart objectDescriptionOf(ByteView body);

}  // namespace mp3
