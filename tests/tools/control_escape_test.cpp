// control_escape_test.cpp -- escaping for the person-readable output and for names on stderr.
#include <gtest/gtest.h>

#include "control_escape.hpp"

using namespace mp3summary;

namespace {

// Two different byte strings never show the same, and none reaches the terminal raw.
TEST(ControlEscape, EscapesControlsBackslashesAndBadBytes) {
    const struct {
        const char *text;
        const char *shown;
    } cases[] = {
        {"plain", "plain"},
        {"a\tb", "a\\tb"},
        {"line\nbreak\r", "line\\nbreak\\r"},
        {"\x01\x1F\x7F", "\\x01\\x1F\\x7F"},
        {"c1\xC2\x85x", "c1\\u0085x"},
        {"\xC2\xA0nbsp and é stay", "\xC2\xA0nbsp and é stay"},
        {"back\\slash", "back\\\\slash"},
        {"literal\\n and real\n", "literal\\\\n and real\\n"},
        {"\x1B[31mred", "\\x1B[31mred"},
        {"latin1 caf\xE9", "latin1 caf\\xE9"},
        {"lone CSI \x9B" "2J", "lone CSI \\x9B2J"},
        {"cut \xE2\x82", "cut \\xE2\\x82"},
        {"overlong \xC0\xAF", "overlong \\xC0\\xAF"},
        {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
        {"four bytes \xF0\x9F\x8E\xB5 kept", "four bytes \xF0\x9F\x8E\xB5 kept"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(escapeControls(c.text), c.shown);
    }
}

}  // namespace
