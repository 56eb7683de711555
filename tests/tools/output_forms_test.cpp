// output_forms_test.cpp -- both output forms on files with each kind of tag, against the library's own summary.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "expected_output.hpp"
#include "scratch_folder.hpp"
#include "tag_builder.hpp"
#include "tool_run.hpp"

using namespace mp3test;
using namespace mp3e2e;
using Json = nlohmann::ordered_json;

namespace {

// Runs the tool on one generated file for each kind of tag and compares what it prints with
// `expectedFor`, which gives the library's own view of the same bytes. The table `kFormCases`
// feeds three parameterised tests: the JSON line, the readable tags and the raw block. Each case
// also states its title outright, so a mistake shared by tool and library still shows. Two further
// tests cover the blank line between files and the naming of genre numbers. The helper here pads a
// PNG opening with a changing byte pattern up to the size asked for.
Bytes pictureBody(size_t imageBytes) {
    Bytes image = bytesOf("\x89PNG\r\n");
    for (size_t index = 0; image.size() < imageBytes; ++index) image.push_back(uint8_t(index * 29 + 0xF0));
    return mp3test::pictureBody("image/png", 3, "", image);
}

// `file` is a function so that the bytes are built when the test runs, not when the table is made.
// An empty `title` stands for a file without any tag, which the tests expect to be reported as
// "no_tag".
struct FormCase {
    const char *name;
    std::function<Bytes()> file;
    std::optional<std::string> title;  // what the tool must show, checked beside the library's word
    uint32_t codePage;
};

// Test names and failure messages show the case by its name, not its bytes.
void PrintTo(const FormCase &c, std::ostream *out) { *out << c.name; }

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores. The first argument of `textBody` is the ID3v2 encoding byte: 1 is UTF-16 with a
// byte order mark, 2 is UTF-16BE and 3 is UTF-8. The clef in the UTF-16BE title lies outside the
// basic plane and so needs a surrogate pair.
const FormCase kFormCases[] = {
    {"neither_tag", [] { return mpegAudio(8); }, std::nullopt, 0},
    {"id3v1_only", [] { return mpegAudio(8) + id3v1(sampleId3v1()); }, sampleId3v1().title, 0},
    {"id3v22_latin1",
     [] {
         // ID3v2.2 has three-letter frame names, so TT2 here must come out as the same title that
         // TIT2 gives in later versions.
         return Id3v2Builder(2)
                    .frame("TT2", latin1Body("Two Two Title"))
                    .frame("TP1", latin1Body("Old Tagger"))
                    .frame("COM", commentBody(0, "eng", "", "from a v2.2 tag"))
                    .build() +
                mpegAudio(8);
     },
     "Two Two Title", 0},
    {"id3v23_latin1",
     [] {
         // The padding follows the last frame and must be recognised as the end of the frames, not
         // read as another one.
         return Id3v2Builder(3)
                    .frame("TIT2", latin1Body("Latin One Title"))
                    .frame("TALB", latin1Body("An Album"))
                    .frame("COMM", commentBody(0, "eng", "", "plain comment"))
                    .padding(40)
                    .build() +
                mpegAudio(8);
     },
     "Latin One Title", 0},
    {"id3v23_utf16",
     [] {
         return Id3v2Builder(3)
                    .frame("TIT2", textBody(1, "Ünïcödé Sixteen ♪"))
                    .frame("TPE1", textBody(1, "Zoë Ångström"))
                    .frame("COMM", commentBody(1, "eng", "", "commentaire à l'écoute"))
                    .build() +
                mpegAudio(8);
     },
     "Ünïcödé Sixteen ♪", 0},
    {"id3v24_utf8",
     [] {
         return Id3v2Builder(4)
                    .frame("TIT2", textBody(3, "Drei Vier ✓"))
                    .frame("TXXX", userTextBody(3, "MOOD", "ruhig"))
                    .build() +
                mpegAudio(8);
     },
     "Drei Vier ✓", 0},
    {"id3v24_utf16be",
     [] { return Id3v2Builder(4).frame("TIT2", textBody(2, "Big Endian Σ 𝄞")).build() + mpegAudio(8); },
     "Big Endian Σ 𝄞", 0},
    {"id3v23_picture_before_texts",
     [] {
         // The picture comes first, so the texts are found only if the reader steps over its frame
         // by exactly the right length.
         return Id3v2Builder(3)
                    .frame("APIC", pictureBody(3000))
                    .frame("TIT2", textBody(1, "After The Picture"))
                    .frame("TALB", textBody(1, "Covered"))
                    .build() +
                mpegAudio(8);
     },
     "After The Picture", 0},
    {"id3v24_tlan_names_code_page",
     [] {
         // The title is plain ASCII and reads the same in any of these code pages; only the
         // reported number shows that "rus" was turned into 1251.
         return Id3v2Builder(4)
                    .frame("TIT2", latin1Body("Plain Title"))
                    .frame("TLAN", latin1Body("rus"))
                    .build() +
                mpegAudio(8);
     },
     "Plain Title", 1251},
};

class OutputForms : public ::testing::TestWithParam<FormCase> {
protected:
    ScratchFolder scratch_;
};

TEST_P(OutputForms, JsonLineMatchesTheLibrarysSummary) {
    const Bytes bytes = GetParam().file();
    const std::string path = scratch_.write("song.mp3", bytes);
    const ToolRun run = runTool({"--json", "--raw", path}, scratch_.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto lines = linesOf(run.out);
    // One file must give exactly one line, so any line break inside a value has to be escaped.
    ASSERT_EQ(lines.size(), 1u) << run.out;
    const Json actual = Json::parse(lines[0]);
    EXPECT_EQ(actual["raw"], expectedFor(bytes, path).json) << lines[0];
    EXPECT_EQ(actual["file"], path);
    const Json &tags = actual["tags"];
    // `tags` is const, and indexing a const JSON object by a missing key is undefined, so
    // contains() has to be asked first. A missing title compares as null on both sides.
    EXPECT_EQ(tags.contains("title") ? tags["title"] : Json(nullptr),
              GetParam().title ? Json(*GetParam().title) : Json(nullptr));
    EXPECT_EQ(actual["codePage"], GetParam().codePage);
    // A file without a tag is not a failure: its status differs, but the exit code checked above
    // is still 0.
    EXPECT_EQ(actual["status"], GetParam().title ? "ok" : "no_tag");
    // The documented members, in the documented order.
    std::vector<std::string> keys;
    // Works only because `Json` is the ordered kind, which keeps members as they were read; plain
    // nlohmann::json would sort them and hide a wrong order.
    for (auto it = actual.begin(); it != actual.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"file", "ok", "status", "tags", "values", "binary", "codePage", "encoding", "audio",
                                              "tagTypes", "pictures", "chapters", "raw", "warnings"}));
}

TEST_P(OutputForms, PersonReadableTagsStartWithTheTitle) {
    const Bytes bytes = GetParam().file();
    const std::string path = scratch_.write("song.mp3", bytes);
    const ToolRun run = runTool({path}, scratch_.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto lines = linesOf(run.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], path);
    // Must return here, since the lines below dereference the title.
    if (!GetParam().title) {
        EXPECT_EQ(lines[1], "  (no tag)");
        return;
    }
    // rfind with position 0 can match only at the start, so this is a prefix test. It is an ASSERT
    // because the next line relies on the prefix being there.
    ASSERT_EQ(lines[1].rfind("  Title:", 0), 0u) << lines[1];
    // "  Title:" is 8 characters, so the search for the value starts at 8 and skips however many
    // spaces align it.
    EXPECT_EQ(lines[1].substr(lines[1].find_first_not_of(' ', 8)), *GetParam().title);
}

TEST_P(OutputForms, RawBlockIsAlignedAndComplete) {
    const Bytes bytes = GetParam().file();
    const std::string path = scratch_.write("song.mp3", bytes);
    const ToolRun run = runTool({"--raw", path}, scratch_.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Compares every line, spacing included, so a missing, extra or misaligned property fails.
    EXPECT_EQ(linesOf(run.out), expectedFor(bytes, path).humanLines) << run.out;
    const auto lines = linesOf(run.out);
    ASSERT_GE(lines.size(), 2u);
    ASSERT_EQ(lines[1].rfind("  Title:", 0), 0u) << lines[1];
    // Unlike the tags form, the raw block has a Title line even when there is no title. The search
    // then gives npos, which must not reach substr(), as that would throw.
    const size_t valueStart = lines[1].find_first_not_of(' ', 8);
    EXPECT_EQ(valueStart == std::string::npos ? "" : lines[1].substr(valueStart),
              GetParam().title.value_or(""));
}

INSTANTIATE_TEST_SUITE_P(TagKinds, OutputForms, ::testing::ValuesIn(kFormCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(OutputForms, FilesAreSeparatedByOneBlankLineAndKeepTheirOrder) {
    ScratchFolder scratch;
    const Bytes first = Id3v2Builder(3).frame("TIT2", latin1Body("First")).build() + mpegAudio(4);
    const Bytes second = mpegAudio(4) + id3v1(sampleId3v1());
    // The names sort the other way round from the order given, so a tool that sorted its arguments
    // would fail.
    const std::string firstPath = scratch.write("z-first.mp3", first);
    const std::string secondPath = scratch.write("a-second.mp3", second);
    const ToolRun run = runTool({"--raw", firstPath, secondPath}, scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> expected = expectedFor(first, firstPath).humanLines;
    // The blank line goes between the two blocks only; one after the last would make the lists
    // differ.
    expected.push_back("");
    for (const std::string &line : expectedFor(second, secondPath).humanLines) expected.push_back(line);
    EXPECT_EQ(linesOf(run.out), expected);
}

// `shown` is the complete text after the label: number and name, or the number alone when it has
// no name.
struct GenreCase {
    uint8_t number;
    const char *shown;
};

// Test names and failure messages show the case by its name, not its bytes.
void PrintTo(const GenreCase &c, std::ostream *out) { *out << int(c.number); }

class GenreNames : public ::testing::TestWithParam<GenreCase> {};

TEST_P(GenreNames, GenreShowsItsNumberAndNameInTheListRange) {
    ScratchFolder scratch;
    Id3v1Fields fields = sampleId3v1();
    // Only the genre byte differs from the sample tag, so nothing else can affect the line looked
    // at.
    fields.genre = GetParam().number;
    const std::string path = scratch.write("genre.mp3", mpegAudio(2) + id3v1(fields));

    const ToolRun human = runTool({"--raw", path}, scratch.path());
    ASSERT_EQ(human.exitCode, 0) << human.err;
    // Without this flag the test would pass when no Genre line is printed, because the check in
    // the loop would never run.
    bool found = false;
    for (const std::string &line : linesOf(human.out)) {
        if (line.rfind("  Genre:", 0) != 0) continue;
        found = true;
        EXPECT_EQ(line.substr(line.find_first_not_of(' ', 8)), GetParam().shown);
    }
    EXPECT_TRUE(found) << human.out;

    // JSON keeps the bare number, an integer.
    const ToolRun json = runTool({"--json", "--raw", path}, scratch.path());
    const Json object = Json::parse(json.out);
    bool inJson = false;
    // Properties are a list, not an object keyed by name, so the right one has to be searched for.
    for (const Json &property : object["raw"]["properties"]) {
        if (property["name"] != "Genre") continue;
        inJson = true;
        EXPECT_EQ(property["type"], 2);
        EXPECT_TRUE(property["value"].is_number_integer());
        EXPECT_EQ(property["value"], GetParam().number);
    }
    EXPECT_TRUE(inJson) << json.out;
}

// The values sit at the edges: the first number, both sides of the end of the original ID3v1 list
// (79 and 80), the last named number and the first without a name (191 and 192), and one far
// beyond.
INSTANTIATE_TEST_SUITE_P(Ends, GenreNames,
                         ::testing::Values(GenreCase{0, "0 (Blues)"}, GenreCase{12, "12 (Other)"},
                                           GenreCase{79, "79 (Hard Rock)"},
                                           GenreCase{80, "80 (Folk)"},
                                           GenreCase{191, "191 (Psybient)"}, GenreCase{192, "192"},
                                           GenreCase{254, "254"}));

}  // namespace
