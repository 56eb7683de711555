// text_pieces_test.cpp -- the tool's UTF-8 check, legacy decoding, escaping and genre list.
#include <gtest/gtest.h>

#include "control_escape.hpp"
#include "genre_names.hpp"
#include "legacy_decoding.hpp"
#include "shown_text.hpp"
#include "utf8_validity.hpp"

using namespace mp3summary;

namespace {

// The rejected sequences sit at the edges of the encoding. C0 AF and E0 80 AF would both decode to
// U+002F, which needs one byte; ED A0 80 would be U+D800, the first surrogate; F4 90 80 80 would
// be U+110000, one past the last code point.
TEST(Utf8Validity, AcceptsWellFormedTextAndRejectsTheRest) {
    const struct {
        const char *text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ascii", true},
        {"Über ✓ 𝄞", true},
        {"\xC3", false},              // cut off
        {"\xC0\xAF", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong, three bytes
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xFC", false},              // Latin-1 u-umlaut
        {"\xCF\xEE\xE4", false},      // Windows-1251 Cyrillic
        {"\x8F\xE3\x82\xF0", false},  // Shift-JIS
        {"a\x80z", false},            // lone continuation
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isValidUtf8(c.text), c.valid);
    }
}

// Bytes that cannot be decoded become U+FFFD (EF BF BD) one by one, and decoding goes on after
// them.
TEST(LegacyDecoding, DecodesAndReplacesWhatTheEncodingCannotHold) {
    EXPECT_EQ(decodeToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2", "CP1251"), "Привет");
    EXPECT_EQ(decodeToUtf8("caf\xE9", "WINDOWS-1252"), "café");
    // 0x81 is unassigned in Windows-1252; the text around it survives.
    EXPECT_EQ(decodeToUtf8("a\x81z", "WINDOWS-1252"), "a\xEF\xBF\xBDz");
    // A Shift-JIS lead byte at the end has no second byte.
    EXPECT_EQ(decodeToUtf8("ok\x82", "SHIFT_JIS"), "ok\xEF\xBF\xBD");
    EXPECT_EQ(encodingForCodePage(932), "CP932");
    EXPECT_TRUE(canDecode("CP1251"));
    EXPECT_FALSE(canDecode("NO-SUCH-ENCODING-42"));
    EXPECT_FALSE(canDecode(""));
}

TEST(ShownText, OneEncodingServesAllTheLegacyTextsOfAFile) {
    Summary summary;
    summary.codePage = 1251;
    summary.title = "\xCF\xF0\xE8\xE2\xE5\xF2";
    // This text is already valid UTF-8 and must pass through unchanged; decoding it as code page
    // 1251 would garble it.
    summary.author = "Already UTF-8: Привет";
    summary.properties.push_back({std::string("Album"), 1, std::string("\xCC\xE8\xF0"), 0});
    summary.properties.push_back({std::string("Genre"), 2, std::nullopt, 12});
    const Summary shown = toUtf8(summary, "");
    EXPECT_EQ(*shown.title, "Привет");
    EXPECT_EQ(*shown.author, "Already UTF-8: Привет");
    EXPECT_EQ(*shown.properties[0].text, "Мир");
    EXPECT_EQ(shown.properties[1].number, 12u);
    // An encoding named by the caller wins over the file's code page, which is still 1251 here.
    EXPECT_EQ(legacyEncodingOf(summary, "KOI8-R"), "KOI8-R");
    // A code page iconv does not know falls back to guessing.
    summary.codePage = 1;
    // The guess itself is left open; the test just rules out the unusable name built from the
    // number.
    EXPECT_NE(legacyEncodingOf(summary, ""), "CP1");
}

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

// The pairs 79/80, 125/126 and 191/192 pin both sides of each boundary, so a row lost or doubled
// in the table shows up as a shifted name. Past the end the result is null, not an empty name.
TEST(GenreNames, CoverZeroTo191) {
    EXPECT_STREQ(genreName(0), "Blues");
    EXPECT_STREQ(genreName(79), "Hard Rock");
    EXPECT_STREQ(genreName(80), "Folk");
    EXPECT_STREQ(genreName(125), "Dance Hall");
    EXPECT_STREQ(genreName(126), "Goa");
    EXPECT_STREQ(genreName(191), "Psybient");
    EXPECT_EQ(genreName(192), nullptr);
    EXPECT_EQ(genreName(255), nullptr);
    for (uint64_t number = 0; number < kGenreNameCount; ++number) {
        // Must be an ASSERT: the next line builds a std::string from the pointer, which is
        // undefined for null.
        ASSERT_NE(genreName(number), nullptr) << number;
        EXPECT_GT(std::string(genreName(number)).size(), 0u) << number;
    }
}

}  // namespace
