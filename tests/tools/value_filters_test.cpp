// value_filters_test.cpp -- a template's path, upper and lower filters on the texts they must carry.
#include <gtest/gtest.h>

#include <string>

#include "value_filters.hpp"

using namespace mp3summary;

namespace {

TEST(ValueFilters, PathMakesOneSafeFileName) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"AC/DC", "AC_DC"},
        {"back\\slash", "back_slash"},
        {std::string("nul\0byte", 8), "nul_byte"},
        {"tab\there\nnewline\x7F", "tab_here_newline_"},
        {"next\xC2\x85line", "next_line"},  // U+0085, a C1 control
        {"..hidden", "hidden"},
        {"trailing. . ", "trailing"},
        {" leading space stays", " leading space stays"},
        {"a.b.mp3", "a.b.mp3"},
        {"...", ""},
        {". ", ""},
        {"Zoë Ångström 日本", "Zoë Ångström 日本"},
        {"bad\xFF" "byte", "bad\xFF" "byte"},
    };
    for (const auto &c : cases) {
        std::string text = c.in;
        makePathSafe(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(ValueFilters, CaseByCodePoint) {
    const struct {
        std::string in;
        std::string upper;
        std::string lower;
    } cases[] = {
        {"Ana Example", "ANA EXAMPLE", "ana example"},
        {"Überraschung über", "ÜBERRASCHUNG ÜBER", "überraschung über"},
        {"Владимир", "ВЛАДИМИР", "владимир"},
        {"日本 2026", "日本 2026", "日本 2026"},
        {"bad\xFFz", "BAD\xFFZ", "bad\xFFz"},
    };
    for (const auto &c : cases) {
        std::string upper = c.in;
        std::string lower = c.in;
        toUpperCase(upper);
        toLowerCase(lower);
        EXPECT_EQ(upper, c.upper) << c.in;
        EXPECT_EQ(lower, c.lower) << c.in;
    }
}

}  // namespace
