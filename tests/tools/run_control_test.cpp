// run_control_test.cpp -- a failed write, stop signals and running short of memory or threads.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "scratch_folder.hpp"
#include "tag_builder.hpp"
#include "tool_fixtures.hpp"
#include "tool_run.hpp"

using namespace mp3test;
using namespace mp3e2e;
using Json = nlohmann::ordered_json;

namespace {

// A list naming one good file `count` times, then `last` when given.
std::string repeatedList(const ScratchFolder &scratch, size_t count, const std::string &last = "") {
    const std::string good = scratch.write("good.mp3", titled("a title long enough to fill the output"));
    std::string list;
    for (size_t index = 0; index < count; ++index) list += good + "\n";
    if (!last.empty()) list += last + "\n";
    return scratch.write("list.txt", bytesOf(list));
}

TEST(FailedWrite, StopsAtTheFirstFailureWithExitThree) {
    ScratchFolder scratch;
    // Read after the output fails, the missing file would add its own line to stderr.
    const std::string list = repeatedList(scratch, 3000, scratch.path() + "/never-reached.mp3");
    RunSettings full;
    full.stdoutPath = "/dev/full";
    for (const std::vector<std::string> &form : std::vector<std::vector<std::string>>{
             {"--files-from", list},
             {"--json", "--files-from", list},
             {"--json", "-j", "4", "--files-from", list},
         }) {
        SCOPED_TRACE(form.size());
        const ToolRun run = runTool(form, scratch.path(), full);
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.err, "mp3summary: cannot write the output: No space left on device\n");
    }
    const ToolRun help = runTool({"--help"}, scratch.path(), full);
    EXPECT_EQ(help.exitCode, 3);
}

struct StopCase {
    const char *name;
    int signalNumber;
    const char *jobs;
    int exitCode;
    const char *message;
};

void PrintTo(const StopCase &c, std::ostream *out) { *out << c.name; }

const StopCase kStopCases[] = {
    {"sigint_one_job", SIGINT, "1", 130, "mp3summary: stopped by SIGINT"},
    {"sigint_four_jobs", SIGINT, "4", 130, "mp3summary: stopped by SIGINT"},
    {"sigterm_one_job", SIGTERM, "1", 143, "mp3summary: stopped by SIGTERM"},
    {"sigterm_four_jobs", SIGTERM, "4", 143, "mp3summary: stopped by SIGTERM"},
};

class StopSignal : public ::testing::TestWithParam<StopCase> {};

// Stdout is a pipe the test does not read until the signal is sent, so the
// tool is stuck part-way whenever the signal comes.
TEST_P(StopSignal, EveryResultMadeIsWrittenWholeAndTheProgressLineCleared) {
    ScratchFolder scratch;
    constexpr size_t kFiles = 20000;
    const std::string list = repeatedList(scratch, kFiles);
    RunningTool tool =
        startTool({"--json", "--progress", "-j", GetParam().jobs, "--files-from", list}, scratch.path());
    ASSERT_GT(tool.pid, 0);
    pollfd ready{tool.out, POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 60000), 1) << "the tool wrote nothing";
    ASSERT_EQ(kill(tool.pid, GetParam().signalNumber), 0);
    const ToolRun run = finishTool(tool);

    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out.back(), '\n') << "a line was cut";
    const auto lines = linesOf(run.out);
    EXPECT_LT(lines.size(), kFiles);
    for (const std::string &line : lines) {
        ASSERT_TRUE(Json::accept(line)) << line;
        EXPECT_EQ(Json::parse(line)["ok"], true);
    }
    const size_t drawn = run.err.rfind("files/s");
    ASSERT_NE(drawn, std::string::npos) << run.err;
    // The last drawing is cleared before the closing message.
    const size_t closing = run.err.find(std::string("\r\033[K") + GetParam().message, drawn);
    EXPECT_NE(closing, std::string::npos) << run.err.substr(drawn);
    EXPECT_EQ(run.err.find('\r', drawn), closing);
    EXPECT_EQ(run.err.back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(Kinds, StopSignal, ::testing::ValuesIn(kStopCases),
                         [](const auto &info) { return std::string(info.param.name); });

// One TIT2 of `textBytes` costs several times that while it is read and shown.
Bytes hugeTitle(size_t textBytes) {
    return titled(std::string(textBytes, 'A'));
}

// Within the per-file bound, but not within the address space the run is given.
TEST(ShortOfMemory, AFileThatDoesNotFitIsThatFilesErrorAndTheOthersAreRead) {
    if (limitsUnavailable()) GTEST_SKIP() << "no address-space limit under a wrapper or sanitizer";
    ScratchFolder scratch;
    const std::string before = scratch.write("before.mp3", titled("before"));
    const std::string huge = scratch.write("huge.mp3", hugeTitle(60u << 20));
    const std::string after = scratch.write("after.mp3", titled("after"));
    RunSettings limited;
    limited.addressSpace = 100u << 20;
    for (const char *jobs : {"1", "2"}) {
        for (const char *form : {"--json", "--no-progress"}) {
            SCOPED_TRACE(std::string(jobs) + form);
            const ToolRun run = runTool({form, "-j", jobs, before, huge, after}, scratch.path(), limited);
            EXPECT_EQ(run.exitCode, 1);
            // The library's words when its own blocks ran out, the tool's when a copy did.
            EXPECT_TRUE(run.err == "mp3summary: " + huge + ": Cannot allocate memory\n" ||
                        run.err == "mp3summary: " + huge + ": out of memory\n")
                << run.err;
            EXPECT_NE(run.out.find("before"), std::string::npos);
            EXPECT_NE(run.out.find("after"), std::string::npos);
        }
    }
}

// Tags that claim 250 MiB each in sparse 1 GiB files: over the default bound, refused before
// anything is allocated, so eight at once fit in an address space smaller than one claim.
TEST(TagBound, HugeClaimsAreTooLargeUnreadAtManyJobs) {
    ScratchFolder scratch;
    const Bytes tag = Id3v2Builder(4).frame("TIT2", latin1Body("claims a lot")).statedSize(250u << 20).build();
    std::vector<std::string> arguments = {"--json", "-j", "8"};
    for (int index = 0; index < 8; ++index) {
        const std::string path = scratch.write("sparse" + std::to_string(index) + ".mp3", tag);
        ASSERT_EQ(truncate(path.c_str(), off_t(1) << 30), 0);
        arguments.push_back(path);
    }
    RunSettings limited;
    if (!limitsUnavailable()) limited.addressSpace = 200u << 20;
    const ToolRun run = runTool(arguments, scratch.path(), limited);
    EXPECT_EQ(run.exitCode, 1);
    const auto lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 8u) << run.err;
    for (const std::string &line : lines) EXPECT_EQ(Json::parse(line)["status"], "too_large") << line;
    EXPECT_EQ(linesOf(run.err).size(), 8u) << run.err;
}

TEST(ShortOfThreads, TheRunGoesOnWithTheThreadsItGotAndSaysSoOnce) {
    if (limitsUnavailable()) GTEST_SKIP() << "no address-space limit under a wrapper or sanitizer";
    ScratchFolder scratch;
    const std::string list = repeatedList(scratch, 300);
    RunSettings limited;
    limited.addressSpace = 200u << 20;
    const ToolRun run = runTool({"--json", "-j", "1024", "--files-from", list}, scratch.path(), limited);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Held back by the limit before they start, or refused by the system as they start.
    ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
    const bool heldBack = run.err.rfind("mp3summary: the memory limit allows ", 0) == 0 &&
                          run.err.find(" threads of the 1024 asked for; reading with ") != std::string::npos;
    const bool refused = run.err.rfind("mp3summary: could start only ", 0) == 0 &&
                         run.err.find(" threads; reading with ") != std::string::npos;
    EXPECT_TRUE(heldBack || refused) << run.err;
    EXPECT_EQ(linesOf(run.out).size(), 300u);
}

// -j 1024 in 2 GiB: every file read, the threads' stacks small and their count what memory allows.
TEST(ShortOfThreads, ManyJobsInTwoGibibytesReadEveryFile) {
    if (limitsUnavailable()) GTEST_SKIP() << "no address-space limit under a wrapper or sanitizer";
    ScratchFolder scratch;
    const std::string list = repeatedList(scratch, 2000);
    RunSettings limited;
    limited.addressSpace = uint64_t(2) << 30;
    const ToolRun run = runTool({"--json", "-j", "1024", "--files-from", list}, scratch.path(), limited);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(linesOf(run.out).size(), 2000u);
    EXPECT_LE(linesOf(run.err).size(), 1u) << run.err;
}

}  // namespace
