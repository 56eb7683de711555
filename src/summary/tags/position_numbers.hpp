// position_numbers.hpp -- "3/12" as a track (or disc) number and a total.
#pragma once

#include <string>
#include <string_view>

namespace mp3s_impl {

struct Position {
    bool numeric = false;  // both parts (the total may be absent) are decimal numbers
    std::string number;    // without leading zeros, empty for 0; the text as stored when not numeric
    std::string total;     // the same; empty when absent, 0 or not numeric
};

// Splits at the first "/"; spaces around each part are dropped.
Position positionOf(std::string_view stored);

}  // namespace mp3s_impl
