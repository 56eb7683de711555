// control_escape.hpp -- shows text safely on a terminal: controls, backslashes and bad bytes escaped.
#pragma once

#include <string>
#include <string_view>

namespace mp3summary {

// Backslash becomes \\; tab, newline and carriage return become \t, \n, \r;
// other C0 controls, DEL and every byte that is not part of well-formed UTF-8
// become \xNN; C1 controls (U+0080..U+009F) become \u00NN. So two different
// byte strings never show the same, and none can move the cursor or start an
// escape sequence.
std::string escapeControls(const std::string &bytes);

// The same, appended to `out`, stopping before `out` would pass `limit` bytes (npos: no limit),
// so that within the capacity reserved it never allocates. False when cut short.
bool appendEscaped(std::string_view bytes, std::string &out, size_t limit);

}  // namespace mp3summary
