// encoding_guess.hpp -- guessing the legacy encoding of a file's texts with uchardet.
#pragma once

#include <string>
#include <vector>

namespace mp3summary {

// One guess for all the texts together, since a single title is often too
// short to tell; kFallbackEncoding when uchardet cannot tell or names an
// encoding iconv does not know.
std::string guessEncoding(const std::vector<std::string> &texts);

}  // namespace mp3summary
