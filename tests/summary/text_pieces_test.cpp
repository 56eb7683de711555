// text_pieces_test.cpp -- the UTF-8 check, legacy decoding with its converter cache, the pool
// that keeps a result's texts, and the genre list.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tags/genre_names.hpp"
#include "text/legacy_decoding.hpp"
#include "bytes/text_pool.hpp"
#include "text/utf8_validity.hpp"

using namespace mp3s_impl;

namespace {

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
        {"\xED\x9F\xBF", true},       // U+D7FF, the last before the surrogates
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
    // One thread's converters are reused: the same answer the second time, and after a bad byte.
    EXPECT_EQ(decodeToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2", "CP1251"), "Привет");
    EXPECT_EQ(decodeToUtf8("ok\x82", "SHIFT_JIS"), "ok\xEF\xBF\xBD");
    EXPECT_EQ(decodeToUtf8("\x82\xA0", "SHIFT_JIS"), "あ");
    std::string strict;
    EXPECT_FALSE(decodeStrictly("a\x81z", "WINDOWS-1252", strict));
    EXPECT_TRUE(decodeStrictly("caf\xE9", "WINDOWS-1252", strict));
    EXPECT_EQ(strict, "café");
    // An encoding iconv does not know reads as Windows-1252.
    EXPECT_EQ(decodeToUtf8("caf\xE9", "NO-SUCH-ENCODING-42"), "café");
}

TEST(Utf8Validity, ACutLastSequenceIsDroppedAndOnlyThat) {
    const struct {
        const char *text;
        size_t kept;  // npos: not UTF-8 even without a cut end
    } cases[] = {
        {"whole \xC3\xA9", 8},
        {"cut two \xC3", 8},
        {"cut three \xE2\x82", 10},
        {"cut four \xF0\x9F\x8E", 9},
        {"bad inside \xFF then", std::string_view::npos},
        {"lone continuation \x80", std::string_view::npos},
        {"cut surrogate \xED\xA0", std::string_view::npos},
        {"Latin-1 \xE9 inside", std::string_view::npos},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(withoutCutSequence(c.text), c.kept);
    }
}

// Every copy, checked after all of them are made: a later copy must not write over an earlier one.
void expectAllIntact(const std::vector<std::pair<const char *, std::string>> &copies) {
    for (size_t index = 0; index < copies.size(); ++index) {
        ASSERT_EQ(std::string(copies[index].first), copies[index].second) << "copy " << index;
    }
}

TEST(TextPool, TextsOnEitherSideOfTheLongTextLimitAreCopiedWhole) {
    TextPool pool;
    std::vector<std::pair<const char *, std::string>> copies;
    // 16 KiB with its terminator is the longest text that shares a chunk.
    for (size_t length : {size_t{0}, size_t{1}, size_t{16 * 1024 - 1}, size_t{16 * 1024}, size_t{70000}}) {
        const std::string text(length, static_cast<char>('a' + length % 26));
        copies.emplace_back(pool.copy(text), text);
    }
    expectAllIntact(copies);
}

TEST(TextPool, ShortTextsAfterALongOneKeepFillingTheirOwnChunk) {
    const struct {
        const char *name;
        bool shortFirst;
    } cases[] = {{"short, long, short", true}, {"long, short", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextPool pool;
        std::vector<std::pair<const char *, std::string>> copies;
        if (c.shortFirst) copies.emplace_back(pool.copy("first"), "first");
        const std::string longText(20000, 'L');
        copies.emplace_back(pool.copy(longText), longText);
        // Far more than the long text's chunk holds, and more than one shared chunk too.
        for (int index = 0; index < 400; ++index) {
            const std::string text(300, static_cast<char>('a' + index % 26));
            copies.emplace_back(pool.copy(text), text);
        }
        expectAllIntact(copies);
    }
}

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
        ASSERT_NE(genreName(number), nullptr) << number;
        EXPECT_GT(std::string(genreName(number)).size(), 0u) << number;
    }
}

}  // namespace
