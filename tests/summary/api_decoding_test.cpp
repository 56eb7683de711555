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

// The bytes go as they are into a title frame declared Latin-1, whatever encoding they are really
// in; that mismatch is what these tests feed the reader. TLAN is written only when a language is
// given, so a null one leaves the reader without a hint. Audio follows the tag so that the file
// counts as an MP3.
Bytes latin1Titled(const std::string &bytes, const char *language = nullptr) {
    Id3v2Builder tag(3);
    tag.frame("TIT2", latin1Body(bytes));
    if (language != nullptr) tag.frame("TLAN", latin1Body(language));
    return tag.build() + mpegAudio(1);
}

// A declared Latin-1 text that is already valid UTF-8 passes through unconverted, so encoding()
// stays empty instead of naming UTF-8.
TEST(Decoding, ValidUtf8IsKeptAndNoEncodingIsNamed) {
    mp3s::Result result = readBytes(latin1Titled("Калинка ✓"));
    EXPECT_EQ(tagOf(result, "title"), "Калинка ✓");
    EXPECT_FALSE(result.encoding().has_value());
}

// The name expected here is the one the TLAN route reports. The guessing route calls the same code
// page WINDOWS-1251, as the warning test further down shows, so the two strings are not
// interchangeable.
TEST(Decoding, TlanNamesTheCodePage) {
    mp3s::Result result = readBytes(latin1Titled(encodeLegacy("Калинка", "CP1251"), "rus"));
    EXPECT_EQ(tagOf(result, "title"), "Калинка");
    EXPECT_EQ(result.encoding(), std::string_view("CP1251"));
    EXPECT_EQ(result.codePage(), 1251u);
}

// Only the decoded texts are checked, not the name of the encoding. Both frames hold bytes of one
// code page, so a choice that differed between them would garble one of the two.
TEST(Decoding, WithoutTlanTheGuessDecidesForAllTextsTogether) {
    const Bytes file = Id3v2Builder(3)
                           .frame("TIT2", latin1Body(encodeLegacy("Подмосковные вечера", "CP1251")))
                           .frame("TPE1", latin1Body(encodeLegacy("Владимир Трошин", "CP1251")))
                           .build() +
                       mpegAudio(1);
    mp3s::Result result = readBytes(file);
    EXPECT_EQ(tagOf(result, "title"), "Подмосковные вечера");
    EXPECT_EQ(tagOf(result, "artist"), "Владимир Трошин");
}

// Each text is three syllables of two bytes, so the guess has twelve bytes in all to work with.
// The same byte pairs are also valid GBK, so validity alone cannot settle it.
TEST(Decoding, ShortKoreanIsNotTakenForChinese) {
    const Bytes file = Id3v2Builder(3)
                           .frame("TIT2", latin1Body(encodeLegacy("아리랑", "CP949")))
                           .frame("TPE1", latin1Body(encodeLegacy("김소월", "CP949")))
                           .build() +
                       mpegAudio(1);
    mp3s::Result result = readBytes(file);
    EXPECT_EQ(tagOf(result, "title"), "아리랑");
    EXPECT_EQ(tagOf(result, "artist"), "김소월");
}

// Each file has a title and nothing else, so a single string of multi-byte characters has to be
// enough for the guess.
TEST(Decoding, JapaneseAndChineseStayThemselves) {
    mp3s::Result japanese = readBytes(latin1Titled(encodeLegacy("上を向いて歩こう", "SHIFT_JIS")));
    EXPECT_EQ(tagOf(japanese, "title"), "上を向いて歩こう");
    mp3s::Result chinese = readBytes(latin1Titled(encodeLegacy("我们的歌", "GBK")));
    EXPECT_EQ(tagOf(chinese, "title"), "我们的歌");
}

// TLAN says Japanese while the bytes are Russian in KOI8-R, so the title comes out right only if
// the option is used before the language is considered. The encoding is reported under the name
// the caller gave.
TEST(Decoding, ForcedEncodingWinsOverTlanAndGuess) {
    mp3s::Options koi8;
    koi8.encoding = "KOI8-R";
    const std::string bytes = encodeLegacy("Калинка", "KOI8-R");
    mp3s::Result result = readBytes(latin1Titled(bytes, "jpn"), koi8);
    EXPECT_EQ(tagOf(result, "title"), "Калинка");
    EXPECT_EQ(result.encoding(), std::string_view("KOI8-R"));
}

// An ID3v1 title holds 30 bytes, so 29 letters and one lead byte fill it exactly. The lone byte is
// then a character cut by the field's limit, not evidence of a legacy encoding.
TEST(Decoding, Id3v1CutUtf8SequenceIsDroppedNotMangled) {
    // 29 bytes of ASCII, then the first byte of a two-byte sequence, at the field's end.
    const std::string cut = std::string(29, 'a') + "\xD0";
    Id3v1Fields fields;
    fields.title = cut;
    fields.artist = "Ünïcode ok";
    mp3s::Result result = readBytes(mpegAudio(1) + id3v1(fields), withRaw());
    EXPECT_EQ(tagOf(result, "title"), std::string(29, 'a'));
    EXPECT_EQ(tagOf(result, "artist"), "Ünïcode ok");
    // The reader's own summary holds the field as stored, and follows the same rule.
    EXPECT_EQ(result.rawTitle(), std::string(29, 'a'));
    EXPECT_EQ(result.rawAuthor(), std::string_view("Ünïcode ok"));
    EXPECT_FALSE(result.encoding().has_value());
    // The same byte before the field's end is a legacy text, decoded.
    fields.title = "short \xD0";
    // Seven bytes leave room in the field, so the last one was not cut off. The test requires that
    // it is neither dropped nor left without a named encoding, but does not pin the letter it
    // becomes.
    mp3s::Result legacy = readBytes(mpegAudio(1) + id3v1(fields));
    EXPECT_NE(tagOf(legacy, "title"), "short ");
    EXPECT_TRUE(legacy.encoding().has_value());
}

// A lone 0xE9 is not valid UTF-8, and there is no TLAN. One high byte among four gives a guess
// little to work with, so the fallback decides, and there 0xE9 is é.
TEST(Decoding, LegacyBytesWithNothingToGoOnAreWindows1252) {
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
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread) {
        // The files are shared by reference and only read. Mismatches are added to an atomic
        // counter, each comparison giving 0 or 1, and are asserted once on the main thread.
        threads.emplace_back([&] {
            // Three encodings alternate within a round, so a converter that carried something over
            // from the previous text would show up as a wrong title.
            for (int round = 0; round < 40; ++round) {
                wrong += tagOf(readBytes(russian), "title") != "Калинка";
                wrong += tagOf(readBytes(japanese), "title") != "上を向いて歩こう";
                wrong += tagOf(readBytes(korean), "title") != "아리랑";
            }
        });
    }
    // The threads hold references to this function's locals, so all must be joined before the
    // count is read and the locals go away.
    for (std::thread &thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace

namespace {

// The warnings are copied into strings because callers also pass a temporary result, which is gone
// by the time the list is compared.
std::vector<std::string> warningsOf(const mp3s::Result &result) {
    std::vector<std::string> warnings;
    for (size_t index = 0; index < result.warningCount(); ++index) {
        warnings.emplace_back(*result.warning(index));
    }
    return warnings;
}

// A row is title, artist and album, and an empty string leaves its frame out. The row with œ and ’
// matters: Windows-1252 has them at 0x9C and 0x92, where ISO-8859-1 has only control codes.
TEST(Decoding, AccentedWesternLatin1IsReadAsStoredWithoutAWarning) {
    // As mutagen and most taggers write them: Latin-1 frames, no TLAN.
    const char *const texts[][3] = {
        {"Æther river", "night Señor love", "Ünïcødé"},
        {"Ça plane pour moi", "Plastic Bertrand", "Ils étaient cinq"},
        {"Björk Guðmundsdóttir", "Sigur Rós", "Ágætis byrjun"},
        {"Über den Fluß", "Jürgen Müller", "Grüße aus Köln"},
        {"Él", "Mañana", "Canción"},
        {"Ünïcødé", "", ""},
        {"Françoise Hardy et les Garçons", "Björk Guðmundsdóttir", "São João da Madeira"},
        {"Le cœur à l’œuvre", "Gesù bambino", "Matthéüs"},
        {"Feartswâl Faxmachines Doorhak", "estagnarias cidadã", "viepiù"},
    };
    for (const auto &file : texts) {
        SCOPED_TRACE(file[0]);
        Id3v2Builder tag(3);
        tag.frame("TIT2", latin1Body(encodeLegacy(file[0], "CP1252")));
        if (*file[1] != '\0') tag.frame("TPE1", latin1Body(encodeLegacy(file[1], "CP1252")));
        if (*file[2] != '\0') tag.frame("TALB", latin1Body(encodeLegacy(file[2], "CP1252")));
        mp3s::Result result = readBytes(tag.build() + mpegAudio(1));
        EXPECT_EQ(tagOf(result, "title"), file[0]);
        if (*file[1] != '\0') {
            EXPECT_EQ(tagOf(result, "artist"), file[1]);
        }
        if (*file[2] != '\0') {
            EXPECT_EQ(tagOf(result, "album"), file[2]);
        }
        // Windows-1252 is named although the frames declare Latin-1, yet it does not count as
        // overriding the declaration, so no warning may appear.
        EXPECT_EQ(result.encoding(), std::string_view("WINDOWS-1252"));
        EXPECT_TRUE(warningsOf(result).empty());
    }
}

// Whole lists are compared, so exactly one warning is allowed in each case. The code page's name
// depends on the route: WINDOWS-1251 when guessed, CP1251 when it comes from TLAN.
TEST(Decoding, AnOverriddenDeclarationIsNamedInAWarning) {
    mp3s::Result guessed = readBytes(latin1Titled(encodeLegacy("Подмосковные вечера", "CP1251")));
    EXPECT_EQ(warningsOf(guessed), std::vector<std::string>{"text declared ISO-8859-1 read as WINDOWS-1251"});
    mp3s::Result fromTlan = readBytes(latin1Titled(encodeLegacy("Калинка", "CP1251"), "rus"));
    EXPECT_EQ(warningsOf(fromTlan), std::vector<std::string>{"text declared ISO-8859-1 read as CP1251"});
    // What the caller forces is no surprise.
    mp3s::Options forced;
    forced.encoding = "CP1251";
    EXPECT_TRUE(warningsOf(readBytes(latin1Titled(encodeLegacy("Калинка", "CP1251")), forced)).empty());
}

// The same files, read in several orders and on several threads at once, give the same results.
TEST(Threads, ResultsDoNotDependOnWhatWasReadBefore) {
    mp3s::Options utf16;
    utf16.encoding = "UTF-16";
    struct Read {
        Bytes bytes;
        mp3s::Options options;
    };
    // The first two entries carry the same two bytes, 34 FF, with and without a mark. Big-endian
    // they are U+34FF, little-endian U+FF34. A converter that remembered the mark from the first
    // read would give the second the same character.
    const std::vector<Read> reads = {
        {latin1Titled(std::string("\xFE\xFF\x34\xFF", 4)), utf16},  // big-endian by its mark
        {latin1Titled(std::string("\x34\xFF", 2)), utf16},          // no mark: iconv's default
        {latin1Titled(encodeLegacy("静かな夜の歌です", "SHIFT_JIS")), {}},
        {latin1Titled(encodeLegacy("아리랑", "CP949")), {}},
        {latin1Titled(encodeLegacy("Калинка", "CP1251")), {}},
        {latin1Titled(encodeLegacy("Françoise Hardy", "CP1252")), {}},
        {latin1Titled(encodeLegacy("我们的歌", "GBK")), {}},
    };
    // Title and encoding name are joined into one string, so a change in either counts; "-" stands
    // for no encoding.
    const auto outcome = [&](size_t index) {
        mp3s::Result result = readBytes(reads[index].bytes, reads[index].options);
        return tagOf(result, "title") + "|" + std::string(result.encoding().value_or("-"));
    };
    std::vector<std::string> expected;
    // The baseline is read in order on one thread, so the unmarked UTF-16 text comes right after
    // the marked one. The next check fails if the mark's byte order leaked, or if the default is
    // big-endian too.
    for (size_t index = 0; index < reads.size(); ++index) expected.push_back(outcome(index));
    EXPECT_NE(expected[0], expected[1]);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (size_t thread = 0; thread < 6; ++thread) {
        // The thread number is captured by value because the loop goes on changing it while the
        // thread runs.
        threads.emplace_back([&, thread] {
            for (size_t round = 0; round < 30; ++round) {
                // Each thread walks the files in its own order: forwards, backwards, strided.
                for (size_t step = 0; step < reads.size(); ++step) {
                    // Even threads step by 1, 3 or 5, which share no factor with the seven files,
                    // so each round visits all of them: thread 2 starts with 0, 3, 6, 2, 5, 1, 4.
                    // Adding files until the count is a multiple of 3 or 5 would make some threads
                    // skip files. Odd threads go backwards, starting at 6 in round 0.
                    const size_t index = thread % 2 == 0 ? (step * (thread + 1) + round) % reads.size()
                                                         : reads.size() - 1 - (step + round) % reads.size();
                    wrong += outcome(index) != expected[index];
                }
            }
        });
    }
    for (std::thread &thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
