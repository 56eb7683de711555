// control_escape.hpp -- shows text safely on a terminal: controls, backslashes and bad bytes escaped.
#pragma once

#include <string>

namespace mp3summary {

// Backslash becomes \\; tab, newline and carriage return become \t, \n, \r;
// other C0 controls, DEL and every byte that is not part of well-formed UTF-8
// become \xNN; C1 controls (U+0080..U+009F) become \u00NN. So two different
// byte strings never show the same, and none can move the cursor or start an
// escape sequence.
std::string escapeControls(const std::string &bytes);

}  // namespace mp3summary
