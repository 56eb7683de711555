// genre_resolution.hpp -- a TCON value as a genre name.
#pragma once

#include <string>
#include <string_view>

namespace mp3s_impl {

// "(17)" and "17" give "Rock"; "(17)Text" gives "Text"; "(RX)" and "(CR)" give "Remix" and
// "Cover"; several references give their names joined by ", "; "((" starts a text that
// begins with "(". Anything else, unknown numbers included, stays as stored. Values
// joined with "/" are resolved one by one: "17/Pop" gives "Rock/Pop".
std::string resolveGenre(std::string_view stored);

}  // namespace mp3s_impl
