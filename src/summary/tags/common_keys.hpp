// common_keys.hpp -- the keys people know tags by, and the frames they come from.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mp3s_impl {

// What a row takes from its frame.
enum class KeyReading : uint8_t {
    kValues,     // the frame's values as they stand
    kGenre,      // the values with ID3v1 genre references resolved
    kYear,       // TYER, with the day and month of TDAT and the time of TIME when given
    kDayMonth,   // TDAT: a part of the date, no key of its own
    kTime,       // TIME: the same
    kNumber,     // TRCK, TPOS: the number before "/"
    kTotal,      // the number after "/"
    kComment,    // the COMM chosen by the reader's rule
    kLyrics,     // USLT without a descriptor
    kRating,     // POPM: the rating, 0 to 255
    kPlayCount,  // POPM or PCNT: the counter
    kUniqueId,   // UFID of the row's owner: its identifier
    kPeople,     // TIPL, TMCL, IPLS: "role: name" values
    kFlag,       // PCST: "1" when present
};

// The rows of one key stand together, in the order in which the key's frames are preferred;
// the keys stand in their output order.
struct CommonKey {
    const char *key;          // lower case, snake case
    const char *frame;        // the ID3v2.3/2.4 identifier (ID3v2.2 frames read as their successors)
    const char *described;    // TXXX description or UFID owner the row takes, matched without
                              // regard to case; null for any frame of the identifier
    KeyReading reading;
};

constexpr size_t kCommonKeyCount = 83;
extern const CommonKey kCommonKeys[kCommonKeyCount];

}  // namespace mp3s_impl
