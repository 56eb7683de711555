// shown_text.hpp -- turns every text of a summary into UTF-8 for display.
#pragma once

#include <string>

#include "file_summary.hpp"

namespace mp3summary {

// Valid UTF-8 stays as it is. Any other text is decoded from `forcedEncoding`
// when given, else from the summary's code page, else from one encoding
// guessed from all of the file's other texts, else from Windows-1252.
Summary toUtf8(const Summary &summary, const std::string &forcedEncoding);

// The encoding toUtf8 decodes the summary's non-UTF-8 texts from.
std::string legacyEncodingOf(const Summary &summary, const std::string &forcedEncoding);

}  // namespace mp3summary
