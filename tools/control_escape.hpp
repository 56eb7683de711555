// control_escape.hpp -- shows control characters in UTF-8 text as escapes, for a terminal.
#pragma once

#include <string>

namespace mp3summary {

// Tab, newline and carriage return become \t, \n, \r; other C0 controls and
// DEL become \xNN; C1 controls (U+0080..U+009F) become \u00NN.
std::string escapeControls(const std::string &utf8);

}  // namespace mp3summary
