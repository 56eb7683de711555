// tool_fixtures.hpp -- small files and output readers shared by the tool's end-to-end tests.
#pragma once

#include <string>
#include <vector>

#include "tag_builder.hpp"

namespace mp3e2e {

// An ID3v2.3 file with only a title, and a little audio after the tag.
mp3test::Bytes titled(const std::string &title);

// The "file" member of each JSON line, in output order.
std::vector<std::string> filesIn(const std::string &jsonLines);

}  // namespace mp3e2e
