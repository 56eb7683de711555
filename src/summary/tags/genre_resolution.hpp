// genre_resolution.hpp -- a TCON value as genre names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mp3s_impl {

// Appends the genres one TCON value names to `names`: "(17)" and "17" give "Rock"; "(17)Text"
// gives "Text"; "(RX)" and "(CR)" give "Remix" and "Cover"; several references give a name
// each, "(17)(6)" "Rock" and "Grunge"; "((" starts a text that begins with "(". Anything
// else, unknown numbers and "/" included, stays as stored, one name.
void resolveGenre(std::string_view stored, std::vector<std::string> &names);

}  // namespace mp3s_impl
