// command_line_test.cpp -- option forms, --files-from lists, and names escaped wherever a person reads them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "scratch_folder.hpp"
#include "tag_builder.hpp"
#include "tool_fixtures.hpp"
#include "tool_run.hpp"

using namespace mp3test;
using namespace mp3e2e;
using Json = nlohmann::ordered_json;

namespace {

// Runs the tool with real arguments and compares its exit code, stdout and stderr with exact
// expectations. The fixture gives each test its own scratch folder with a small music tree; tests
// put further files and lists beside that tree, so a recursive run over root_ does not meet them.
// Usage errors come from a table that drives one parameterised test, and the escaping test at the
// end uses a scratch folder of its own. Googletest builds the fixture anew for each test, so
// nothing carries over between them.
class OptionForms : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = scratch_.makeFolder("music");
        for (int index = 0; index < 12; ++index) {
            // Files are dealt out by index % 3, so folder b gets 1, 4, 7 and 10. The --files-from
            // test relies on exactly these names.
            scratch_.write("music/" + std::string(1, char('a' + index % 3)) + "/" + std::to_string(index) + ".mp3",
                           titled("t" + std::to_string(index)));
        }
    }
    ScratchFolder scratch_;
    std::string root_;
};

TEST_F(OptionForms, CombinedShortAndLongFormsMeanTheSame) {
    const ToolRun reference = runTool({"--json", "--recursive", "--jobs", "4", root_}, scratch_.path());
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    // Twelve lines, one for each file, make sure that the forms below are not compared with an
    // empty or partial output.
    ASSERT_EQ(linesOf(reference.out).size(), 12u);
    // The forms cover a value joined to a cluster, a value in the next word, options after the
    // path, and a path after the double dash.
    for (const std::vector<std::string> &form : std::vector<std::vector<std::string>>{
             {"--json", "-rj4", root_},
             {"--json", "-rj", "4", root_},
             {"--jobs=4", root_, "--json", "-r"},
             {"-r", "--json", "-j4", "--", root_},
         }) {
        std::string shown;
        for (const std::string &word : form) shown += word + " ";
        SCOPED_TRACE(shown);
        const ToolRun run = runTool(form, scratch_.path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Comparing inside EXPECT_TRUE keeps a failure short, where EXPECT_EQ would print both
        // outputs in full.
        EXPECT_TRUE(run.out == reference.out);
    }
}

TEST_F(OptionForms, DoubleDashEndsTheOptions) {
    scratch_.write("-j", titled("named like an option"));
    scratch_.write("--json", titled("also named like one"));
    RunSettings settings;
    // The names must be given bare to look like options, so the tool has to run in the folder that
    // holds them; a full path would not begin with a dash.
    settings.workingFolder = scratch_.path();
    // The same word is read in two ways: --json before the double dash selects the output, and
    // after it names a file.
    const ToolRun run = runTool({"--json", "--", "-j", "--json"}, scratch_.path(), settings);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(filesIn(run.out), (std::vector<std::string>{"-j", "--json"}));
}

TEST_F(OptionForms, FilesFromReadsEachListedPathInOrder) {
    const std::string first = scratch_.write("first one.mp3", titled("first"));
    const std::string odd = scratch_.write("line\nbreak.mp3", titled("odd name"));
    const std::string missing = scratch_.path() + "/missing.mp3";
    // Three edge cases in one list: the empty line is skipped, the last line counts without a
    // newline, and the folder is walked because of -r.
    const std::string plainList = scratch_.write("list.txt", bytesOf(first + "\n\n" + missing + "\n" + root_ + "/b"));
    // The NULs are added as single characters, since a string literal would end at the first. The
    // last one makes an empty name, which is skipped like an empty line. The name with a newline
    // inside is one that only this kind of list can carry.
    const std::string nulList = scratch_.write("list.bin", bytesOf(odd + '\0' + first + '\0' + '\0'));

    const ToolRun plain = runTool({"--json", "-r", "--files-from", plainList}, scratch_.path());
    // A missing file makes the exit code 1 but stops nothing: it keeps its place in the output,
    // and the entries after it are still read.
    EXPECT_EQ(plain.exitCode, 1);
    EXPECT_EQ(plain.err, "mp3summary: " + missing + ": No such file or directory\n");
    // Names within the folder are in character order, not numeric order, so 10.mp3 comes before
    // 4.mp3.
    EXPECT_EQ(filesIn(plain.out), (std::vector<std::string>{first, missing, root_ + "/b/1.mp3",
                                                            root_ + "/b/10.mp3", root_ + "/b/4.mp3",
                                                            root_ + "/b/7.mp3"}));

    RunSettings fromStdin;
    // All three forms get this stdin, but only those with "-" as the list's name need it; the
    // first names the same file directly.
    fromStdin.stdinPath = nulList;
    for (const std::vector<std::string> &form : std::vector<std::vector<std::string>>{
             {"--json", "-0", "--files-from", nulList},
             {"--json", "--null", "--files-from=-"},
             {"--json", "-j3", "-0", "--files-from", "-"},
         }) {
        SCOPED_TRACE(form[1]);
        const ToolRun nul = runTool(form, scratch_.path(), fromStdin);
        EXPECT_EQ(nul.exitCode, 0) << nul.err;
        EXPECT_EQ(filesIn(nul.out), (std::vector<std::string>{odd, first}));
    }

    // Named paths come first, then the list's.
    const ToolRun both = runTool({"--json", "-0", "--files-from", nulList, first}, scratch_.path());
    // A path that is both named and listed is read twice; duplicates are not merged.
    EXPECT_EQ(filesIn(both.out), (std::vector<std::string>{first, odd, first}));
}

// A line that holds a NUL names no file the system could open: it is that line's error, never
// the file before the NUL read in its place.
TEST_F(OptionForms, AListedLineWithANulIsThatLinesError) {
    const std::string first = scratch_.write("first.mp3", titled("first"));
    // The length must be given because the literal holds a NUL: one NUL, four letters and a
    // newline make 6. The expected name below takes 5, without the newline.
    const std::string list = scratch_.write("list.txt", bytesOf(first + std::string("\0junk\n", 6) + first + "\n"));
    // One job and three must give the same output in the same order.
    for (const char *jobs : {"1", "3"}) {
        const ToolRun run = runTool({"--json", "--fields", "file,status,error,title", "-j", jobs, "--files-from", list},
                                    scratch_.path());
        EXPECT_EQ(run.exitCode, 1);
        const std::string shown = nlohmann::json(first + std::string("\0junk", 5)).dump();
        EXPECT_EQ(run.out, "{\"file\":" + shown +
                               ",\"status\":\"io_error\",\"error\":\"the list's line holds a NUL byte (-0 reads a "
                               "list of names that end with one)\",\"tags\":{}}\n"
                               "{\"file\":" + nlohmann::json(first).dump() +
                               ",\"status\":\"ok\",\"tags\":{\"title\":\"first\"}}\n");
        EXPECT_EQ(run.err, "mp3summary: " + first +
                               "\\x00junk: the list's line holds a NUL byte (-0 reads a list of names that end with one)\n");
    }
}

TEST_F(OptionForms, AListThatCannotBeOpenedIsAUsageError) {
    const std::string missing = scratch_.path() + "/no-list.txt";
    const ToolRun run = runTool({"--files-from", missing}, scratch_.path());
    // A list that cannot be opened ends the run with 2 and no output, unlike a missing file named
    // inside a list, which gives 1.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "mp3summary: " + missing + ": cannot open the list: No such file or directory\n");
    EXPECT_EQ(run.out, "");
}

// The message leaves out the closing hint about --help, which the test adds to each. The name
// becomes part of the test's name, so it may hold only letters, digits and underscores and must be
// unique.
struct UsageCase {
    const char *name;
    std::vector<std::string> arguments;
    const char *message;
};

// Test names and failure messages show the case by its name, not its bytes.
void PrintTo(const UsageCase &c, std::ostream *out) { *out << c.name; }

// x.mp3 is never created. The exact stderr check thus also shows that the arguments are rejected
// before a file is looked for, as a complaint about the missing file would break the match.
const UsageCase kUsageErrors[] = {
    {"short_option_in_a_cluster", {"-rq", "x.mp3"}, "mp3summary: unknown option -q\n"},
    {"cluster_ends_wanting_a_value", {"x.mp3", "-rj"}, "mp3summary: option -j needs a value\n"},
    {"long_option_wanting_a_value", {"x.mp3", "--ext"}, "mp3summary: option --ext needs a value\n"},
    {"unknown_long_option", {"--colour=always", "x.mp3"}, "mp3summary: unknown option --colour=always\n"},
    {"empty_ending", {"--ext=mp3,", "x.mp3"}, "mp3summary: --ext needs a list of endings such as mp3,mp2, not 'mp3,'\n"},
    {"ending_with_a_slash", {"--ext", "a/b", "x.mp3"}, "mp3summary: --ext needs a list of endings such as mp3,mp2, not 'a/b'\n"},
    {"empty_exclude", {"--exclude=", "x.mp3"}, "mp3summary: --exclude needs a pattern\n"},
    {"empty_list_name", {"--files-from="}, "mp3summary: --files-from needs a file ('-' for stdin)\n"},
    {"nul_without_a_list", {"-0", "x.mp3"}, "mp3summary: -0 is for the list of --files-from\n"},
    {"escape_in_an_option", {"--jobs=\x1b[2J", "x.mp3"},
     "mp3summary: the number of jobs must be a whole number from 1 to 1024, not '\\x1B[2J'\n"},
};

class NewUsageError : public ::testing::TestWithParam<UsageCase> {};

TEST_P(NewUsageError, ExitTwoWithTheMessage) {
    ScratchFolder scratch;
    const ToolRun run = runTool(GetParam().arguments, scratch.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string(GetParam().message) + "Try 'mp3summary --help' for more.\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, NewUsageError, ::testing::ValuesIn(kUsageErrors),
                         [](const auto &info) { return std::string(info.param.name); });

// The cases come in pairs that would look the same if backslashes were not escaped too: a real
// newline shows as \n, while a name with a backslash and an n shows as \\n. The same holds for the
// raw byte E9 and the typed text \xE9. Valid UTF-8 stays as it is.
TEST(NameEscaping, NamesThatLookAlikeShowApartOnStdoutAndStderr) {
    ScratchFolder scratch;
    const struct {
        const char *name;  // inside the scratch folder
        const char *shown;
    } cases[] = {
        {"real\nnewline.mp3", "real\\nnewline.mp3"},
        {"literal\\nnewline.mp3", "literal\\\\nnewline.mp3"},
        {"\x1b]0;title\x07.mp3", "\\x1B]0;title\\x07.mp3"},
        {"caf\xe9.mp3", "caf\\xE9.mp3"},
        {"caf\\xE9.mp3", "caf\\\\xE9.mp3"},
        {"ünïcode ♪.mp3", "ünïcode ♪.mp3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string good = scratch.write(std::string("good-") + c.name, titled("fine"));
        // Content that is not audio forces an error message, so the same name is checked on stderr
        // as well as on stdout.
        const std::string bad = scratch.write(std::string("bad-") + c.name, bytesOf("not audio"));
        const ToolRun run = runTool({good, bad}, scratch.path());
        EXPECT_EQ(run.exitCode, 1);
        // A newline printed raw would split the name over two lines, and this first line would not
        // match. The scratch folder's path is compared unescaped, so it must hold no character
        // that needs escaping.
        EXPECT_EQ(linesOf(run.out).front(), scratch.path() + "/good-" + c.shown);
        EXPECT_EQ(run.err, "mp3summary: " + scratch.path() + "/bad-" + c.shown + ": not an MP3 file\n");
    }
}

}  // namespace
