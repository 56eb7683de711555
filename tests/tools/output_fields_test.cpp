// output_fields_test.cpp -- --fields, --csv, --tsv, -f/--format and --skip-other, end to end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "scratch_folder.hpp"
#include "tag_builder.hpp"
#include "tool_run.hpp"

using namespace mp3test;
using namespace mp3e2e;

namespace {

// Values that every quoting and escaping rule has to carry: a comma, quotes, a newline, a
// carriage return, a tab, a backslash, non-ASCII, and an escape that must not reach a terminal.
Bytes awkwardFile() {
    // Encoding 3 is UTF-8. The artist is two values parted by a null, so its length, 15, is given:
    // 4 bytes for Zoë, the null, and 10 for Ångström. Without it the string would end at the null
    // and the second value would be lost.
    return Id3v2Builder(4)
               .frame("TIT2", textBody(3, "Hello, \"World\"\nline two"))
               .frame("TPE1", textBody(3, std::string("Zoë\0Ångström", 15)))
               .frame("TALB", textBody(3, "tab\there\\back\rcr"))
               .frame("TCON", textBody(3, "\x1b[31mred"))
               .frame("TXXX", userTextBody(3, "MOOD", "calm"))
               .build() +
           mpegAudio(20);
}

// Sets only title and artist, so the other tag fields a test asks for come out empty.
Bytes plainFile(const std::string &title, const std::string &artist) {
    return Id3v2Builder(3).frame("TIT2", latin1Body(title)).frame("TPE1", latin1Body(artist)).build() + mpegAudio(4);
}

// GoogleTest builds a new fixture object for each test, so each starts with its own scratch folder
// and can reuse names such as a.mp3.
class OutputFields : public ::testing::Test {
protected:
    ScratchFolder scratch_;
};

// One good file, one that is not an MP3 and one that does not exist: the exit status is 1, yet
// each has its row.
TEST_F(OutputFields, CsvQuotesAsRfc4180AndKeepsEveryFile) {
    const std::string awkward = scratch_.write("a.mp3", awkwardFile());
    const std::string text = scratch_.write("b.txt", bytesOf("not audio at all"));
    const ToolRun run = runTool({"--csv", awkward, text, scratch_.path() + "/missing.mp3"}, scratch_.path());
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string a = awkward;
    // Each row fills the header's 14 columns, with empty cells where there is no value. The title
    // is quoted for its comma, quotes and newline, and its quotes are doubled; the album is quoted
    // for its carriage return. The tab and the escape character pass through unchanged, unlike in
    // the TSV and template forms.
    EXPECT_EQ(run.out,
              "file,status,error,title,artist,album,album_artist,date,track,disc,genre,audio.duration,audio.bitrate,"
              "fileBytes\n" +
                  a + ",ok,,\"Hello, \"\"World\"\"\nline two\",Zoë/Ångström,\"tab\there\\back\rcr\",,,,,\x1b[31mred,0.521,"
                      "128000,\n" +
                  text + ",not_mp3,not an MP3 file,,,,,,,,,,,\n" + scratch_.path() +
                  "/missing.mp3,io_error,No such file or directory,,,,,,,,,,,\n");
}

// The byte E9 alone is not valid UTF-8, so the file column shows U+FFFD in its place and fileBytes
// gives the name's raw bytes in hex: 62 e9 2e 6d 70 33. That column is added although --fields
// does not ask for it, and stays empty for a.mp3.
TEST_F(OutputFields, TsvEscapesAndNamesThatAreNotUtf8FillFileBytes) {
    scratch_.write("a.mp3", awkwardFile());
    scratch_.write("b\xE9.mp3", plainFile("Two", "Artist"));
    const ToolRun run =
        runTool({"--tsv", "--fields", "title,album,TXXX:MOOD,file,lyrics", "a.mp3", "b\xE9.mp3"}, scratch_.path(),
                [&] {
                    RunSettings settings;
                    // Running inside the scratch folder lets the files be passed by bare name, so
                    // the expected rows hold no path that changes from run to run.
                    settings.workingFolder = scratch_.path();
                    return settings;
                }());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "title\talbum\tTXXX:MOOD\tfile\tlyrics\tfileBytes\n"
              "Hello, \"World\"\\nline two\ttab\\there\\\\back\\rcr\tcalm\ta.mp3\t\t\n"
              "Two\t\t\tb\xEF\xBF\xBD.mp3\t\t62e92e6d7033\n");
}

TEST_F(OutputFields, FormatFillsTheTemplateAndEscapesValues) {
    const std::string awkward = scratch_.write("a.mp3", awkwardFile());
    const std::string text = scratch_.write("b.txt", bytesOf("not audio at all"));
    // A doubled brace stands for a literal one: "{{{genre}}}" is an opening brace, the field, then
    // a closing brace. Line breaks and the escape character in values are written as \n and \x1B,
    // which keeps each file on one line. The missing lyrics become nothing, and an empty template
    // still ends its line.
    const struct {
        const char *format;
        std::string line;
    } cases[] = {
        {"{artist} - {title} ({audio.duration})", "Zoë/Ångström - Hello, \"World\"\\nline two (0.521)"},
        {"{{{genre}}} {lyrics}|{tags.TXXX:MOOD}", "{\\x1B[31mred} |calm"},
        {"a}}b {status}: {audio.bitrate} b/s", "a}b ok: 128000 b/s"},
        {"{file}", awkward},
        {"", ""},
    };
    for (const auto &c : cases) {
        const ToolRun run = runTool({"--format", c.format, awkward}, scratch_.path());
        EXPECT_EQ(run.exitCode, 0) << c.format << run.err;
        EXPECT_EQ(run.out, c.line + "\n") << c.format;
    }
    // A file that could not be read has its line too.
    const ToolRun failed = runTool({"-f", "{status}|{error}|{title}", text}, scratch_.path());
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out, "not_mp3|not an MP3 file|\n");
}

// Fields are regrouped under "tags" and "audio" as in the full object, not listed flat. The
// lyrics, which the file lacks, get no key at all, where the table forms leave an empty cell.
TEST_F(OutputFields, JsonWithFieldsKeepsTheObjectsShape) {
    const std::string awkward = scratch_.write("a.mp3", awkwardFile());
    const ToolRun run =
        runTool({"--json", "--fields", "file,status,title,artist,lyrics,audio.bitrate", awkward}, scratch_.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The path goes through the JSON library so that characters needing an escape are quoted in
    // the expected text as well.
    EXPECT_EQ(run.out, "{\"file\":" + nlohmann::json(awkward).dump() +
                           ",\"status\":\"ok\",\"tags\":{\"title\":\"Hello, \\\"World\\\"\\nline two\","
                           "\"artist\":\"Zoë/Ångström\"},\"audio\":{\"bitrate\":128000}}\n");
}

// The file name heads the block although it was asked for second; the others keep the order given.
// Values line up after the longest label, "audio.duration:", and the lyrics keep their label even
// with no value.
TEST_F(OutputFields, PersonReadableFormShowsTheFieldsInTheirOrder) {
    const std::string awkward = scratch_.write("a.mp3", awkwardFile());
    const ToolRun run = runTool({"--fields", "genre,file,TXXX:MOOD,audio.duration,lyrics", awkward}, scratch_.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, awkward +
                           "\n"
                           "  Genre:          \\x1B[31mred\n"
                           "  Text (MOOD):    calm\n"
                           "  audio.duration: 0.521\n"
                           "  Lyrics:\n");
}

// The second file holds text and the fourth is empty: both count as not MP3 despite their names,
// which gives the 2 in the message.
TEST_F(OutputFields, SkipOtherLeavesOutFilesThatAreNotMp3) {
    const std::string first = scratch_.write("1.mp3", plainFile("One", "A"));
    const std::string text = scratch_.write("2.mp3", bytesOf("a text file under an mp3 name"));
    const std::string second = scratch_.write("3.mp3", plainFile("Three", "C"));
    const std::string empty = scratch_.write("4.mp3", Bytes());
    for (const std::string form : {"--csv", "--json"}) {
        // Three jobs share the four files, so the count of those left out has to add up across
        // threads.
        const ToolRun run = runTool({form, "--fields", "title", "--skip-other", "-r", "-j", "3", scratch_.path()},
                                    scratch_.path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "mp3summary: 2 files that are not MP3 were left out\n");
        // Two rows, and the table's header.
        EXPECT_EQ(linesOf(run.out).size(), form == "--csv" ? 3u : 2u) << run.out;
    }
    // Rows follow the order of the arguments, and a single file left out gets the singular
    // wording.
    const ToolRun one = runTool({"--skip-other", "-f", "{title}", first, text, second}, scratch_.path());
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_EQ(one.out, "One\nThree\n");
    EXPECT_EQ(one.err, "mp3summary: 1 file that is not MP3 was left out\n");
    // Other failures are still failures.
    const ToolRun missing = runTool({"--skip-other", first, scratch_.path() + "/none.mp3"}, scratch_.path());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("none.mp3"), std::string::npos);
    // Without it, a file that is not an MP3 is an error as before.
    EXPECT_EQ(runTool({first, text}, scratch_.path()).exitCode, 1);
}

TEST_F(OutputFields, UsageErrors) {
    const std::string file = scratch_.write("a.mp3", plainFile("One", "A"));
    // In order: an unclosed brace, a placeholder without a name, two pairs of output forms that
    // exclude each other, an empty field list, an empty item within a list, and --fields beside a
    // template, which already names its fields.
    const std::vector<std::vector<std::string>> cases = {
        {"--format", "{title", file},
        {"-f", "{}", file},
        {"--csv", "--json", file},
        {"--tsv", "-f", "{title}", file},
        {"--fields", "", file},
        {"--fields", "title,,artist", file},
        {"--fields", "title", "-f", "{title}", file},
    };
    for (const auto &arguments : cases) {
        const ToolRun run = runTool(arguments, scratch_.path());
        EXPECT_EQ(run.exitCode, 2) << arguments[1];
        // The arguments are refused before any result is written, although the file itself is
        // readable.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Try 'mp3summary --help'"), std::string::npos) << run.err;
    }
}

}  // namespace
