// legacy_text_test.cpp -- Cyrillic and Japanese texts stored as "Latin-1", with and without TLAN, and --encoding.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "expected_output.hpp"
#include "legacy_text.hpp"
#include "scratch_folder.hpp"
#include "tag_builder.hpp"
#include "tool_run.hpp"

using namespace mp3test;
using namespace mp3e2e;
using Json = nlohmann::ordered_json;

namespace {

// Stores texts in old encodings inside tags, runs the tool on the file and checks that they come
// back as the right UTF-8. LegacyCase rows go through fileFor and are checked in JSON and in the
// person-readable form, with expectedFor supplying the raw part from the library itself.
// ForcedCase rows do the same for --encoding, and the last test covers control characters in both
// forms.
enum class Where { Id3v1, Id3v23, Id3v24 };

struct LegacyCase {
    const char *name;
    const char *encoding;  // what the tagger wrote the bytes in
    Where where;
    const char *language;  // TLAN value, or null for none
    // In UTF-8: fileFor encodes them for the tag, and the tests expect the same strings back.
    std::string title, artist, album;
    // The codePage expected in the JSON: 1251 with TLAN "rus", 932 with "jpn", and 0 without TLAN,
    // even though the texts are still decoded.
    uint32_t codePage;
};

// Test names and failure messages show the case by its name, not its bytes.
void PrintTo(const LegacyCase &c, std::ostream *out) { *out << c.name; }

// The v23 Russian and Japanese texts appear with and without TLAN, so only the code page may
// differ. The German row guards the other side: real Latin-1 must not be taken for another
// encoding.
const LegacyCase kLegacyCases[] = {
    {"russian_v23_with_tlan", "CP1251", Where::Id3v23, "rus", "Подмосковные вечера",
     "Владимир Трошин", "Песни о Москве", 1251},
    {"russian_v23_without_tlan", "CP1251", Where::Id3v23, nullptr, "Подмосковные вечера",
     "Владимир Трошин", "Песни о Москве", 0},
    {"russian_v24_without_tlan", "CP1251", Where::Id3v24, nullptr, "Калинка",
     "Хор имени Пятницкого", "Русские народные песни", 0},
    {"russian_id3v1", "CP1251", Where::Id3v1, nullptr, "Очи черные", "Фёдор Шаляпин",
     "Старинные романсы", 0},
    {"japanese_v23_with_tlan", "SHIFT_JIS", Where::Id3v23, "jpn", "上を向いて歩こう", "坂本九",
     "ベスト・アルバム", 932},
    {"japanese_v23_without_tlan", "SHIFT_JIS", Where::Id3v23, nullptr, "上を向いて歩こう",
     "坂本九", "ベスト・アルバム", 0},
    {"japanese_v24_without_tlan", "SHIFT_JIS", Where::Id3v24, nullptr, "さくらさくら",
     "日本の歌", "日本の名曲集", 0},
    {"japanese_id3v1", "SHIFT_JIS", Where::Id3v1, nullptr, "川の流れのように", "美空ひばり",
     "演歌の心", 0},
    {"german_latin1_without_tlan", "ISO-8859-1", Where::Id3v23, nullptr, "Über den Fluß",
     "Jürgen Müller", "Grüße aus Köln", 0},
};

Bytes fileFor(const LegacyCase &c) {
    const std::string title = encodeLegacy(c.title, c.encoding);
    const std::string artist = encodeLegacy(c.artist, c.encoding);
    const std::string album = encodeLegacy(c.album, c.encoding);
    if (c.where == Where::Id3v1) {
        // These ID3v1 fields hold 30 bytes each, so texts must be short once encoded: the eight
        // characters of the Japanese title take 16 bytes in SHIFT_JIS.
        Id3v1Fields fields;
        fields.title = title;
        fields.artist = artist;
        fields.album = album;
        fields.year = "1961";
        fields.genre = 12;
        return mpegAudio(4) + id3v1(fields);
    }
    Id3v2Builder tag(c.where == Where::Id3v23 ? 3 : 4);
    tag.frame("TIT2", latin1Body(title)).frame("TPE1", latin1Body(artist)).frame("TALB", latin1Body(album));
    // Without this frame the tool has only the bytes to judge the encoding by.
    if (c.language != nullptr) tag.frame("TLAN", latin1Body(c.language));
    return tag.build() + mpegAudio(4);
}

class LegacyTexts : public ::testing::TestWithParam<LegacyCase> {
protected:
    ScratchFolder scratch_;
};

TEST_P(LegacyTexts, JsonShowsTheTextsAsTheTaggerMeantThem) {
    const LegacyCase &c = GetParam();
    const Bytes bytes = fileFor(c);
    const std::string path = scratch_.write("legacy.mp3", bytes);
    const ToolRun run = runTool({"--json", "--raw", path}, scratch_.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json object = Json::parse(run.out);
    EXPECT_EQ(object["tags"]["title"], c.title);
    EXPECT_EQ(object["tags"]["artist"], c.artist);
    EXPECT_EQ(object["tags"]["album"], c.album);
    EXPECT_EQ(object["codePage"], c.codePage);
    // Everything else the library reported, decoded the same way.
    EXPECT_EQ(object["raw"], expectedFor(bytes, path, c.encoding).json) << run.out;
    EXPECT_NE(run.out.find(c.artist), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.album), std::string::npos) << run.out;
}

TEST_P(LegacyTexts, PersonReadableFormShowsTheSameTexts) {
    const LegacyCase &c = GetParam();
    const Bytes bytes = fileFor(c);
    const std::string path = scratch_.write("legacy.mp3", bytes);
    const ToolRun run = runTool({"--raw", path}, scratch_.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(linesOf(run.out), expectedFor(bytes, path, c.encoding).humanLines) << run.out;
    const ToolRun tags = runTool({path}, scratch_.path());
    const auto lines = linesOf(tags.out);
    ASSERT_GE(lines.size(), 2u) << tags.out;
    EXPECT_EQ(lines[1].rfind("  Title:", 0), 0u) << tags.out;
    // "  Title:" takes positions 0 to 7, so the search from 8 skips the padding and the rest of
    // the line is the title.
    EXPECT_EQ(lines[1].substr(lines[1].find_first_not_of(' ', 8)), c.title);
}

// The names become part of the test names, where googletest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Encodings, LegacyTexts, ::testing::ValuesIn(kLegacyCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct ForcedCase {
    const char *name;
    Bytes title;               // TIT2 body
    const char *language;      // TLAN value, or null
    const char *forced;        // --encoding
    std::string expectedTitle;
};

// Test names and failure messages show the case by its name, not its bytes.
void PrintTo(const ForcedCase &c, std::ostream *out) { *out << c.name; }

// In the KOI8-R row the bytes are really CP1251, so the expected title is the wrong letters that
// KOI8-R gives: the option has to win even over a better guess. The last two rows hold text
// already in Unicode, which the option must leave alone.
std::vector<ForcedCase> forcedCases() {
    const std::string russian = encodeLegacy("Калинка", "CP1251");
    return {
        {"forced_encoding_beats_a_wrong_tlan", latin1Body(russian), "jpn", "CP1251", "Калинка"},
        {"forced_encoding_beats_the_guess", latin1Body(russian), nullptr, "KOI8-R",
         decodeLegacy(russian, "KOI8-R")},
        {"valid_utf8_is_never_decoded_again", textBody(3, "Калинка"), nullptr, "KOI8-R", "Калинка"},
        {"utf16_is_never_decoded_again", textBody(1, "Калинка"), "jpn", "CP1252", "Калинка"},
    };
}

class ForcedEncoding : public ::testing::TestWithParam<ForcedCase> {};

TEST_P(ForcedEncoding, EncodingOptionDecidesHowLegacyTextsAreRead) {
    ScratchFolder scratch;
    Id3v2Builder tag(3);
    tag.frame("TIT2", GetParam().title);
    if (GetParam().language != nullptr) tag.frame("TLAN", latin1Body(GetParam().language));
    const std::string path = scratch.write("forced.mp3", tag.build() + mpegAudio(4));
    const ToolRun run = runTool({"--json", "--encoding", GetParam().forced, path}, scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Json::parse(run.out)["tags"]["title"], GetParam().expectedTitle);
    // The same option in its "=" form, this time for the person-readable output.
    const ToolRun human = runTool({"--encoding=" + std::string(GetParam().forced), path}, scratch.path());
    EXPECT_NE(human.out.find(GetParam().expectedTitle), std::string::npos) << human.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, ForcedEncoding, ::testing::ValuesIn(forcedCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ControlCharacters, PersonReadableFormEscapesThemAndJsonKeepsThem) {
    ScratchFolder scratch;
    // The literal is split because a hex escape takes every hex digit that follows: "\x01bell"
    // would swallow the b and e. C2 85 is the UTF-8 form of the control character U+0085.
    const std::string title = "Tab\there\x01" "bell\x7f" "C1\xC2\x85" "end\r";
    const Bytes bytes = Id3v2Builder(3)
                            .frame("TIT2", textBody(3, title))
                            .frame("TALB", latin1Body("Album\nWith Newline"))
                            .build() +
                        mpegAudio(4);
    const std::string path = scratch.write("controls.mp3", bytes);

    const ToolRun human = runTool({"--raw", path}, scratch.path());
    ASSERT_EQ(human.exitCode, 0) << human.err;
    EXPECT_NE(human.out.find("Tab\\there\\x01bell\\x7FC1\\u0085end\\r"), std::string::npos) << human.out;
    EXPECT_NE(human.out.find("Album\\nWith Newline"), std::string::npos) << human.out;
    // TALB's own name ends in a tab in the library's table; it is escaped like any text.
    EXPECT_NE(human.out.find("Album/Movie/Show title\\t:"), std::string::npos) << human.out;
    for (const std::string &line : linesOf(human.out)) {
        for (char byte : line) {
            // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20,
            // so any non-ASCII letter would fail.
            const unsigned char code = static_cast<unsigned char>(byte);
            EXPECT_FALSE(code < 0x20 || code == 0x7F) << "raw control " << int(code) << " in: " << line;
        }
        // U+0085 is two bytes, neither of which the loop above catches.
        EXPECT_EQ(line.find("\xC2\x85"), std::string::npos) << line;
    }
    EXPECT_EQ(linesOf(human.out), expectedFor(bytes, path).humanLines);

    const ToolRun json = runTool({"--json", "--raw", path}, scratch.path());
    const Json object = Json::parse(json.out);
    // After parsing, the title must equal the original byte for byte, control characters included.
    EXPECT_EQ(object["tags"]["title"], title);
    EXPECT_EQ(object["tags"]["album"], "Album\nWith Newline");
    EXPECT_EQ(object["raw"], expectedFor(bytes, path).json);
    const ToolRun tags = runTool({path}, scratch.path());
    EXPECT_NE(tags.out.find("  Album: Album\\nWith Newline\n"), std::string::npos) << tags.out;
}

}  // namespace
