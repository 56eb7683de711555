// api_decoding_test.cpp -- every text in UTF-8: kept, cut, decoded from TLAN, guessed, forced.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "api_support.hpp"
#include "legacy_text.hpp"

using namespace mp3test;
using namespace mp3stest;
using mp3e2e::encodeLegacy;

namespace {

// The bytes go into the TIT2 frame as they are, so the caller chooses the code page by what it
// passes. With a null language no TLAN frame is written, and the decoder has only the bytes to
// judge by.
Bytes latin1Titled(const std::string &bytes, const char *language = nullptr) {
    Id3v2Builder tag(3);
    tag.frame("TIT2", latin1Body(bytes));
    if (language != nullptr) tag.frame("TLAN", latin1Body(language));
    return tag.build() + mpegAudio(1);
}

TEST(Decoding, ValidUtf8IsKeptAndNoEncodingIsNamed) {
    mp3s::Result result = readBytes(latin1Titled("Калинка ✓"));
    EXPECT_EQ(tagOf(result, "title"), "Калинка ✓");
    // No code page was needed to read the text, so the result names none.
    EXPECT_FALSE(result.encoding().has_value());
}

TEST(Decoding, TlanNamesTheCodePage) {
    mp3s::Result result = readBytes(latin1Titled(encodeLegacy("Калинка", "CP1251"), "rus"));
    EXPECT_EQ(tagOf(result, "title"), "Калинка");
    EXPECT_EQ(result.encoding(), std::string_view("CP1251"));
    EXPECT_EQ(result.codePage(), 1251u);
}

TEST(Decoding, WithoutTlanTheGuessDecidesForAllTextsTogether) {
    // Two texts share one tag without TLAN. Only the decoded texts are checked, since this test
    // makes no claim about a reported code page.
    const Bytes file = Id3v2Builder(3)
                           .frame("TIT2", latin1Body(encodeLegacy("Подмосковные вечера", "CP1251")))
                           .frame("TPE1", latin1Body(encodeLegacy("Владимир Трошин", "CP1251")))
                           .build() +
                       mpegAudio(1);
    mp3s::Result result = readBytes(file);
    EXPECT_EQ(tagOf(result, "title"), "Подмосковные вечера");
    EXPECT_EQ(tagOf(result, "artist"), "Владимир Трошин");
}

TEST(Decoding, ShortKoreanIsNotTakenForChinese) {
    // Three syllables at two bytes each give six bytes per text, so the guess has just twelve
    // bytes of evidence in the whole tag.
    const Bytes file = Id3v2Builder(3)
                           .frame("TIT2", latin1Body(encodeLegacy("아리랑", "CP949")))
                           .frame("TPE1", latin1Body(encodeLegacy("김소월", "CP949")))
                           .build() +
                       mpegAudio(1);
    mp3s::Result result = readBytes(file);
    EXPECT_EQ(tagOf(result, "title"), "아리랑");
    EXPECT_EQ(tagOf(result, "artist"), "김소월");
}

TEST(Decoding, JapaneseAndChineseStayThemselves) {
    // Each language gets a file of its own, so neither text can sway the guess for the other.
    mp3s::Result japanese = readBytes(latin1Titled(encodeLegacy("上を向いて歩こう", "SHIFT_JIS")));
    EXPECT_EQ(tagOf(japanese, "title"), "上を向いて歩こう");
    mp3s::Result chinese = readBytes(latin1Titled(encodeLegacy("我们的歌", "GBK")));
    EXPECT_EQ(tagOf(chinese, "title"), "我们的歌");
}

TEST(Decoding, ForcedEncodingWinsOverTlanAndGuess) {
    mp3s::Options koi8;
    koi8.encoding = "KOI8-R";
    const std::string bytes = encodeLegacy("Калинка", "KOI8-R");
    // The tag says "jpn" while the bytes are Russian in KOI8-R. Following either TLAN or the guess
    // could give another text, so a right title shows the option was used.
    mp3s::Result result = readBytes(latin1Titled(bytes, "jpn"), koi8);
    EXPECT_EQ(tagOf(result, "title"), "Калинка");
    EXPECT_EQ(result.encoding(), std::string_view("KOI8-R"));
}

TEST(Decoding, Id3v1CutUtf8SequenceIsDroppedNotMangled) {
    // 29 bytes of ASCII, then the first byte of a two-byte sequence, at the field's end.
    const std::string cut = std::string(29, 'a') + "\xD0";
    // The cut text is 29 + 1 = 30 bytes, the full width of an ID3v1 title, which puts the lone
    // 0xD0 in the field's last byte.
    Id3v1Fields fields;
    fields.title = cut;
    fields.artist = "Ünïcode ok";
    // The reader's own summary has to be asked for, or the raw checks below would have nothing to
    // compare.
    mp3s::Result result = readBytes(mpegAudio(1) + id3v1(fields), withRaw());
    EXPECT_EQ(tagOf(result, "title"), std::string(29, 'a'));
    EXPECT_EQ(tagOf(result, "artist"), "Ünïcode ok");
    // The reader's own summary holds the field as stored, and follows the same rule.
    EXPECT_EQ(result.rawTitle(), std::string(29, 'a'));
    EXPECT_EQ(result.rawAuthor(), std::string_view("Ünïcode ok"));
    // Dropping a cut byte does not turn the file into legacy text, so still no encoding is named.
    EXPECT_FALSE(result.encoding().has_value());
    // The same byte before the field's end is a legacy text, decoded.
    fields.title = "short \xD0";
    // Here 0xD0 is the seventh byte of thirty, so it cannot be a sequence cut by the field's
    // width.
    mp3s::Result legacy = readBytes(mpegAudio(1) + id3v1(fields));
    // The exact letter depends on the guess, so the test asks only that the byte was not dropped.
    EXPECT_NE(tagOf(legacy, "title"), "short ");
    EXPECT_TRUE(legacy.encoding().has_value());
}

TEST(Decoding, LegacyBytesWithNothingToGoOnAreWindows1252) {
    // 0xE9 is "é" in Windows-1252, and as the last byte it is not valid UTF-8.
    mp3s::Result result = readBytes(latin1Titled("caf\xE9"));
    EXPECT_EQ(tagOf(result, "title"), "café");
}

}  // namespace

namespace {

TEST(Threads, ResultsMadeOnManyThreadsAtOnceAgree) {
    // Each thread keeps its own converters; the answers must not depend on the thread.
    const Bytes russian = latin1Titled(mp3e2e::encodeLegacy("Калинка", "CP1251"));
    const Bytes japanese = latin1Titled(mp3e2e::encodeLegacy("上を向いて歩こう", "SHIFT_JIS"));
    const Bytes korean = latin1Titled(mp3e2e::encodeLegacy("아리랑", "CP949"));
    // The threads only count mismatches, and the main thread makes the one assertion after they
    // end.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread) {
        // The lambda uses the byte strings and the counter by reference, so they must outlive
        // every thread; the joins below see to that.
        threads.emplace_back([&] {
            for (int round = 0; round < 40; ++round) {
                // A comparison adds 0 or 1, so 8 threads × 40 rounds × 3 texts make 960 checks.
                wrong += tagOf(readBytes(russian), "title") != "Калинка";
                wrong += tagOf(readBytes(japanese), "title") != "上を向いて歩こう";
                wrong += tagOf(readBytes(korean), "title") != "아리랑";
            }
        });
    }
    for (std::thread &thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
