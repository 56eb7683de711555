// json_output.hpp -- one file's result as one JSON object on one line.
#pragma once

#include <cstddef>
#include <string>

#include "result.hpp"

namespace mp3s_impl {

// {"file", ["fileBytes"], "ok", "status", ["error"], "tags", "codePage", "encoding", "audio", "raw",
//  "warnings"}, without a newline. A file name that is not UTF-8 shows U+FFFD for each bad
// byte and adds "fileBytes", its bytes in lowercase hex. fileName null: "file" is null.
// Texts are JSON strings; bytes that are not UTF-8 become U+FFFD. Written into `line`, which
// is replaced. Throws std::bad_alloc.
void writeJson(const Mp3sResult &result, const char *fileName, size_t fileNameLength,
               std::string &line);

}  // namespace mp3s_impl
