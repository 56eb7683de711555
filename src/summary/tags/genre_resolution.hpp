// genre_resolution.hpp -- a TCON value as genre names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mp3s_impl {

// Appends the genres one TCON value names to `names`: "(17)" and "17" give "Rock"; "(RX)" and
// "RX", "(CR)" and "CR" give "Remix" and "Cover"; 255 gives none; several references give a
// name each, "(17)(6)" "Rock" and "Grunge". A text after them ("(17)Rock") takes the place of
// the last reference's name when it is that name in any case, else it is one genre more
// ("(17)Hard Rock": "Rock", "Hard Rock"); "((" starts a text that begins with "(". Anything
// else, unknown numbers and "/" included, stays as stored, one name.
void resolveGenre(std::string_view stored, std::vector<std::string> &names);

}  // namespace mp3s_impl
