// bad_input_test.cpp -- the error line and exit status for each kind of bad input, and usage errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "mp3reader.h"
#include "scratch_folder.hpp"
#include "tag_builder.hpp"
#include "tool_run.hpp"

using namespace mp3test;
using namespace mp3e2e;
using Json = nlohmann::ordered_json;

namespace {

// One row of the bad-input table. The path comes from a function because the scratch folder exists
// only once a test runs. The reason is expected both at the end of the stderr line and as the JSON
// "error" value, while the status appears in JSON only.
struct BadInputCase {
    const char *name;
    // Makes the bad path inside the folder and returns it.
    std::function<std::string(const ScratchFolder &)> make;
    const char *reason;
    const char *status;
};

// Test names and failure messages show the case by its name, not its bytes.
void PrintTo(const BadInputCase &c, std::ostream *out) { *out << c.name; }

// The name of each row becomes part of a test name, so it must be unique and use only letters,
// digits and underscores.
const BadInputCase kBadInputs[] = {
    {"missing_path", [](const ScratchFolder &s) { return s.path() + "/no-such-file.mp3"; },
     "No such file or directory", "io_error"},
    {"path_through_a_file",
     [](const ScratchFolder &s) { return s.write("plain.mp3", mpegAudio(2)) + "/inside.mp3"; },
     "Not a directory", "io_error"},
    {"folder_without_r", [](const ScratchFolder &s) { return s.makeFolder("music"); },
     "is a folder (use -r to read folders)", "io_error"},
    {"text_file", [](const ScratchFolder &s) { return s.write("notes.mp3", bytesOf("just some notes\n")); },
     "not an MP3 file", "not_mp3"},
    {"empty_file", [](const ScratchFolder &s) { return s.write("empty.mp3", {}); }, "not an MP3 file", "not_mp3"},
    {"fifo_is_not_waited_on",
     [](const ScratchFolder &s) {
         // Nothing ever opens this pipe for writing, so a tool that opened it for a plain blocking
         // read would hang. If mkfifo fails, the returned text names no pipe and the comparison of
         // reasons fails the test.
         const std::string path = s.path() + "/pipe.mp3";
         return mkfifo(path.c_str(), 0600) == 0 ? path : "mkfifo failed";
     },
     "not a regular file", "io_error"},
    {"picture_named_mp3",
     [](const ScratchFolder &s) { return s.write("cover.mp3", bytesOf("\x89PNG\r\n\x1a\n") + Bytes(300, 7)); },
     "not an MP3 file", "not_mp3"},
};

// GoogleTest builds a new fixture object for each case, so every row gets its own folder and
// leaves nothing for the next.
class BadInput : public ::testing::TestWithParam<BadInputCase> {
protected:
    ScratchFolder scratch_;
    const Bytes good_ = Id3v2Builder(3).frame("TIT2", latin1Body("Good One")).build() + mpegAudio(4);
};

// The bad path sits between two good files, so the test shows both that earlier output survives
// and that reading goes on afterwards. The text and JSON runs take the same three paths and must
// give the same stderr.
TEST_P(BadInput, OneErrorLineExitOneAndTheOtherFilesStillRead) {
    const std::string before = scratch_.write("before.mp3", good_);
    const std::string bad = GetParam().make(scratch_);
    const std::string after = scratch_.write("after.mp3", good_);

    const ToolRun run = runTool({before, bad, after}, scratch_.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "mp3summary: " + bad + ": " + GetParam().reason + "\n");
    const auto lines = linesOf(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), before);
    // The leading newline requires the path to start a line of its own after the first file's
    // output.
    EXPECT_NE(run.out.find("\n" + after + "\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(bad + "\n"), std::string::npos) << run.out;

    const ToolRun json = runTool({"--json", before, bad, after}, scratch_.path());
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(json.err, run.err);
    const auto objects = linesOf(json.out);
    // Stops here on a wrong count, since the lines below index the objects. They follow the
    // argument order: good, bad, good.
    ASSERT_EQ(objects.size(), 3u) << json.out;
    EXPECT_EQ(Json::parse(objects[0])["ok"], true);
    const Json failed = Json::parse(objects[1]);
    EXPECT_EQ(failed["file"], bad);
    EXPECT_EQ(failed["ok"], false);
    EXPECT_EQ(failed["status"], GetParam().status);
    EXPECT_EQ(failed["error"], GetParam().reason);
    EXPECT_EQ(failed["tags"], Json::object());
    EXPECT_FALSE(failed.contains("raw"));  // the reader's own summary was not asked for
    EXPECT_EQ(Json::parse(objects[2])["tags"]["title"], "Good One");
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadInput, ::testing::ValuesIn(kBadInputs),
                         [](const auto &info) { return std::string(info.param.name); });

// A plain TEST does not use the BadInput fixture despite the shared name, so it makes its own
// folder.
TEST(BadInput, UnreadableFileIsReportedWithItsReason) {
    if (unprivilegedRunUnavailable()) GTEST_SKIP() << "nobody cannot reach the built tool";
    ScratchFolder scratch;
    // Other users must be able to pass through the folder, or the refusal would come from it and
    // not from the locked file.
    ASSERT_EQ(chmod(scratch.path().c_str(), 0755), 0);
    const std::string locked = scratch.write("locked.mp3", mpegAudio(2));
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    // As root the tool runs as nobody, for whom the mode counts.
    RunSettings settings;
    settings.unprivileged = true;
    const ToolRun run = runTool({locked}, scratch.path(), settings);
    // Some users can read a file whatever its mode, and then there is no error to check.
    if (run.exitCode == 0) GTEST_SKIP() << "this user reads any file";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "mp3summary: " + locked + ": Permission denied\n");
}

TEST(BadInput, FileWithoutTagsIsNotAnError) {
    ScratchFolder scratch;
    const std::string silent = scratch.write("silent.mp3", mpegAudio(3));
    // Asking for --raw makes the "raw" object appear, here with an empty property list.
    const ToolRun run = runTool({"--json", "--raw", silent}, scratch.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    const Json object = Json::parse(run.out);
    EXPECT_EQ(object["ok"], true);
    EXPECT_EQ(object["status"], "no_tag");
    EXPECT_EQ(object["tags"], Json::object());
    EXPECT_EQ(object["raw"]["properties"], Json::array());
}

struct UsageCase {
    const char *name;
    std::vector<std::string> arguments;
};

// Test names and failure messages show the case by its name, not its bytes.
void PrintTo(const UsageCase &c, std::ostream *out) { *out << c.name; }

// No x.mp3 is ever created. A bad option that slipped through would end in a missing-file error
// with exit status 1, so the expected 2 shows that the arguments themselves were refused.
const UsageCase kUsageErrors[] = {
    {"no_path", {}},
    {"only_options", {"--json", "-r"}},
    {"unknown_option", {"--colour", "x.mp3"}},
    {"unknown_short_option", {"-x", "x.mp3"}},
    {"jobs_zero", {"-j", "0", "x.mp3"}},
    {"jobs_not_a_number", {"-j", "many", "x.mp3"}},
    {"jobs_negative", {"--jobs=-3", "x.mp3"}},
    {"jobs_without_value", {"x.mp3", "-j"}},
    {"unknown_encoding", {"--encoding", "NO-SUCH-ENCODING-42", "x.mp3"}},
    {"empty_encoding", {"--encoding=", "x.mp3"}},
    {"max_tag_size_zero", {"--max-tag-size", "0", "x.mp3"}},
    {"max_tag_size_not_a_number", {"--max-tag-size=lots", "x.mp3"}},
    {"max_tag_size_without_value", {"x.mp3", "--max-tag-size"}},
};

class UsageError : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageError, ExitTwoWithAMessageAndNoOutput) {
    ScratchFolder scratch;
    const ToolRun run = runTool(GetParam().arguments, scratch.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(run.err.rfind("mp3summary: ", 0), 0u) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Kinds, UsageError, ::testing::ValuesIn(kUsageErrors),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Usage, HelpAndVersionExitZero) {
    ScratchFolder scratch;
    const ToolRun help = runTool({"--help"}, scratch.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: mp3summary [options] PATH..."), std::string::npos);
    for (const char *option : {"--json", "--raw", "-r", "-j", "--encoding", "--max-tag-size", "--progress"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const ToolRun version = runTool({"--version"}, scratch.path());
    EXPECT_EQ(version.exitCode, 0);
    // MP3SUMMARY_VERSION has to be a string literal to join its neighbours, while the interface
    // numbers are converted at run time.
    EXPECT_EQ(version.out, "mp3summary " MP3SUMMARY_VERSION " (mp3reader interface " +
                               std::to_string(MP3READER_VERSION_MAJOR) + "." +
                               std::to_string(MP3READER_VERSION_MINOR) + "." +
                               std::to_string(MP3READER_VERSION_PATCH) + ")\n");
}

// Progress is forced on together with JSON output. Exactly five stdout lines for five files shows
// that the progress text did not mix with the objects.
TEST(Usage, ForcedProgressLineGoesToStderrOnly) {
    ScratchFolder scratch;
    std::vector<std::string> arguments = {"--progress", "--json"};
    for (int index = 0; index < 5; ++index) {
        arguments.push_back(scratch.write("p" + std::to_string(index) + ".mp3", mpegAudio(2)));
    }
    const ToolRun run = runTool(arguments, scratch.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(linesOf(run.out).size(), 5u);
    EXPECT_NE(run.err.find("5/5 files"), std::string::npos) << run.err;
    // The first two arguments are options, so index 2 is the first file written, p0.mp3.
    const ToolRun quiet = runTool({"--no-progress", arguments[2]}, scratch.path());
    EXPECT_EQ(quiet.err, "");
}

}  // namespace
