// human_output.hpp -- the person-readable form of one file's summary.
#pragma once

#include <string>

#include "file_summary.hpp"

namespace mp3summary {

// A header line with the path, then one aligned "Label: value" line each for
// Title, Author, Comments, Code page and every property in list order.
// Texts must already be UTF-8; control characters are shown escaped.
std::string humanBlock(const FileResult &result);

}  // namespace mp3summary
