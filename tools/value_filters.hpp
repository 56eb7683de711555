// value_filters.hpp -- the filters of a template's field: {name!path}, {name!upper}, {name!lower}.
#pragma once

#include <string>

namespace mp3summary {

// Safe as one file name: '/', '\', NUL and every control character (C0, DEL, C1) become '_',
// then leading dots and trailing dots and spaces go. UTF-8 in, UTF-8 out.
void makePathSafe(std::string &text);

// Letters in upper or lower case, by Unicode's simple case mapping (ASCII alone where the
// system has no UTF-8 locale). Bytes that are not UTF-8 stay as they are.
void toUpperCase(std::string &text);
void toLowerCase(std::string &text);

}  // namespace mp3summary
