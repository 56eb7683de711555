// utf8_validity.hpp -- whether a byte string is well-formed UTF-8.
#pragma once

#include <string>

namespace mp3summary {

// Rejects overlong forms, surrogates and code points above U+10FFFF.
bool isValidUtf8(const std::string &bytes);

// Number of code points in valid UTF-8 text, for aligning columns.
size_t codePointCount(const std::string &utf8);

}  // namespace mp3summary
