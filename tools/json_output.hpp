// json_output.hpp -- the JSON Lines form of one file's summary.
#pragma once

#include <string>

#include "file_summary.hpp"

namespace mp3summary {

// One JSON object on one line, newline included:
//   {"file", "ok", "codePage", "title", "author", "comments",
//    "properties": [{"name", "type", "value"}...]}   when the file was read,
//   {"file", "ok": false, "error"}                     when it was not.
// Texts must already be UTF-8; null texts are written as null.
std::string jsonLine(const FileResult &result);

}  // namespace mp3summary
