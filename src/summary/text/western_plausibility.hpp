// western_plausibility.hpp -- whether legacy bytes read well as Windows-1252.
#pragma once

#include <string_view>

namespace mp3s_impl {

// One pass, no allocation. False when a byte is undefined in Windows-1252, when two letters
// stand together that no Western European word puts together, when a lower-case letter runs
// into an upper-case accented one, or when a symbol stands inside a word: the marks of text
// written in another code page.
bool isPlausibleWindows1252(std::string_view bytes);

}  // namespace mp3s_impl
