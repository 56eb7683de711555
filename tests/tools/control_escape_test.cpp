// control_escape_test.cpp -- the person-readable output's escaping of control characters.
#include <gtest/gtest.h>

#include "control_escape.hpp"

using namespace mp3summary;

namespace {

TEST(ControlEscape, EscapesControlsOnly) {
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
        {"back\\slash", "back\\slash"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(escapeControls(c.text), c.shown);
    }
}

}  // namespace
