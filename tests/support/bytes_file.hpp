// bytes_file.hpp -- built bytes written out as a file, for the programs that make fixtures.
#pragma once

#include <string>

#include "tag_builder.hpp"

namespace mp3test {

// False when the file could not be made or written whole.
bool writeBytesFile(const std::string &path, const Bytes &bytes);

}  // namespace mp3test
