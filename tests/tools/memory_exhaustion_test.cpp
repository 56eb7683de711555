// memory_exhaustion_test.cpp -- the tool's main thread running out of memory at each of its
// allocations in turn: whole results, a file's error, or "memory exhausted" with exit status 2,
// never an abort and never a line left empty.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "scratch_folder.hpp"
#include "tag_builder.hpp"
#include "tool_fixtures.hpp"
#include "tool_run.hpp"

using namespace mp3test;
using namespace mp3e2e;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char *kExhausted = "mp3summary: memory exhausted";

RunSettings failingFrom(size_t n, const char *form) {
    RunSettings settings;
    settings.environment = {std::string("LD_PRELOAD=") + MP3SUMMARY_FAILING_MAIN,
                            "MP3FAIL_AT=" + std::to_string(n), std::string("MP3FAIL_FORM=") + form};
    return settings;
}

bool unavailable() { return limitsUnavailable(); }

TEST(MemoryExhausted, BeforeAnyFileIsTheMessageAndExitTwo) {
    if (unavailable()) GTEST_SKIP() << "no preloaded allocator under a wrapper or sanitizer";
    ScratchFolder scratch;
    const std::string file = scratch.write("a.mp3", titled("a"));
    // The first allocation of main is in the parsing of the arguments.
    for (const std::vector<std::string> &arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {"--json", "-j", "4", file}, {"--no-such-option"}, {"-r", "--ext", "mp3,mp2", file}}) {
        SCOPED_TRACE(arguments.front());
        const ToolRun run = runTool(arguments, scratch.path(), failingFrom(1, "persistent"));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, std::string(kExhausted) + "\n");
        EXPECT_EQ(run.out, "");
    }
}

// What a run whose main thread ran out of memory may have written.
struct Reference {
    std::vector<std::string> files;
    std::vector<std::string> lines;  // each file's JSON line, in order
};

// A file's failure always names the file: its line is made in room set aside at the start.
bool namesFailure(const std::string &line, const Reference &reference) {
    for (const std::string &file : reference.files) {
        if (line == "mp3summary: " + file + ": out of memory" ||
            line == "mp3summary: " + file + ": Cannot allocate memory") {
            return true;
        }
    }
    return false;
}

// Returns true when the run was whole and clean.
bool checkOutcome(const ToolRun &run, const Reference &reference) {
    const bool outWhole = run.out.empty() || run.out.back() == '\n';
    EXPECT_TRUE(outWhole) << "a line was cut";
    size_t failures = 0;
    size_t fileErrors = 0;
    for (const std::string &line : linesOf(run.out)) {
        bool known = false;
        for (const std::string &expected : reference.lines) known = known || line == expected;
        if (!known) {
            const Json object = Json::parse(line, nullptr, false);
            EXPECT_TRUE(!object.is_discarded() && object["ok"] == false) << "not a file's line: " << line;
            ++failures;
        }
    }
    const std::vector<std::string> errors = linesOf(run.err);
    for (size_t index = 0; index < errors.size(); ++index) {
        const std::string &line = errors[index];
        if (line.rfind("mp3summary: could start only ", 0) == 0) continue;
        if (run.exitCode == 2 && index + 1 == errors.size()) {
            EXPECT_EQ(line, kExhausted);
            continue;
        }
        EXPECT_TRUE(namesFailure(line, reference)) << "unexpected: " << line;
        ++fileErrors;
    }
    switch (run.exitCode) {
        case 0:
            EXPECT_EQ(run.out, reference.lines[0] + "\n" + reference.lines[1] + "\n");
            EXPECT_EQ(fileErrors, 0u);
            return run.err.empty();
        case 1:
            // Every file without its line was reported: an empty line is no file's output.
            EXPECT_GE(fileErrors, 1u);
            EXPECT_GE(fileErrors, failures);
            EXPECT_LE(linesOf(run.out).size(), reference.files.size());
            return false;
        case 2:
            EXPECT_FALSE(errors.empty());
            if (!errors.empty()) {
                EXPECT_EQ(errors.back(), kExhausted);
            }
            return false;
        default:
            ADD_FAILURE() << "exit " << run.exitCode << " (an abort is -1): " << run.err;
            return false;
    }
}

TEST(MemoryExhausted, EachAllocationOfTheMainThreadFailingNeverAbortsNorLosesALine) {
    if (unavailable()) GTEST_SKIP() << "no preloaded allocator under a wrapper or sanitizer";
    ScratchFolder scratch;
    Reference reference;
    reference.files = {scratch.write("first.mp3", titled("first")),
                       // UTF-16 through iconv; no legacy text, whose guess is the library's to test.
                       scratch.write("second.mp3", Id3v2Builder(4)
                                                       .frame("TIT2", textBody(1, "Caf\xc3\xa9 M\xc3\xbcller"))
                                                       .frame("TPE1", textBody(1, "Ensemble"))
                                                       .build() +
                                                       mpegAudio(2))};
    for (const char *jobs : {"1", "4"}) {
        const std::vector<std::string> arguments = {"--json", "-j", jobs, reference.files[0], reference.files[1]};
        const ToolRun plain = runTool(arguments, scratch.path());
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        reference.lines = linesOf(plain.out);
        ASSERT_EQ(reference.lines.size(), 2u);
        // From the n-th on, every allocation fails; past the last one the run is whole.
        size_t allocations = 0;
        for (size_t n = 1; n < 100000 && allocations == 0; ++n) {
            SCOPED_TRACE("-j " + std::string(jobs) + ", failing from allocation " + std::to_string(n));
            const ToolRun run = runTool(arguments, scratch.path(), failingFrom(n, "persistent"));
            if (checkOutcome(run, reference)) allocations = n - 1;
            if (HasFailure()) return;
        }
        ASSERT_GT(allocations, 0u);
        // Only the n-th fails: the rest of the run goes on around it.
        size_t fileErrors = 0;
        for (size_t n = 1; n <= allocations; ++n) {
            SCOPED_TRACE("-j " + std::string(jobs) + ", failing allocation " + std::to_string(n));
            const ToolRun run = runTool(arguments, scratch.path(), failingFrom(n, "transient"));
            checkOutcome(run, reference);
            if (run.exitCode == 1) ++fileErrors;
            if (HasFailure()) return;
        }
        // At -j 1 the files are read, and their lines made, on the main thread.
        if (std::string(jobs) == "1") {
            EXPECT_GT(fileErrors, 0u);
        }
    }
}

// Under persistent failure from each allocation of the main thread on, with long paths and a
// legacy text that a worker decodes through iconv: every run ends (its threads joined, no exit
// handler waiting on a lock), and every message about a file names it.
TEST(MemoryExhausted, EveryMessageNamesItsFileAndEveryRunEnds) {
    if (unavailable()) GTEST_SKIP() << "no preloaded allocator under a wrapper or sanitizer";
    ScratchFolder scratch;
    std::string folders;
    for (int level = 0; level < 12; ++level) folders += std::string(200, char('a' + level)) + "/";
    const std::vector<std::string> files = {
        scratch.write(folders + "first.mp3", titled("first")),
        scratch.write(folders + "cyrillic.mp3", Id3v2Builder(3)
                                                    .frame("TIT2", latin1Body("\xcf\xee\xe4\xec\xee\xf1\xea\xee\xe2\xed\xfb\xe5"))
                                                    .frame("TPE1", latin1Body("\xc2\xeb\xe0\xe4\xe8\xec\xe8\xf0"))
                                                    .build() +
                                                    mpegAudio(2)),
        scratch.write(folders + "second.mp3", titled("second")),
    };
    std::vector<std::string> arguments = {"--json", "-j", "4"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const ToolRun plain = runTool(arguments, scratch.path());
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    size_t clean = 0;
    for (size_t n = 1; n < 100000 && clean == 0; ++n) {
        SCOPED_TRACE("failing from allocation " + std::to_string(n));
        const ToolRun run = runTool(arguments, scratch.path(), failingFrom(n, "persistent"));
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1 || run.exitCode == 2) << run.exitCode << run.err;
        const std::vector<std::string> errors = linesOf(run.err);
        for (size_t index = 0; index < errors.size(); ++index) {
            const std::string &line = errors[index];
            if (line.rfind("mp3summary: could start only ", 0) == 0) continue;
            if (run.exitCode == 2 && index + 1 == errors.size() && line == kExhausted) continue;
            // The decoder's guess may say so about the Cyrillic file.
            const bool named = std::any_of(files.begin(), files.end(), [&](const std::string &file) {
                return line.rfind("mp3summary: " + file + ": ", 0) == 0;
            });
            EXPECT_TRUE(named) << "names no file: " << line.substr(0, 200);
        }
        if (HasFailure()) return;
        if (run.exitCode == 0 && run.out == plain.out) clean = n;
    }
    EXPECT_GT(clean, 1u);
}

}  // namespace

// A field's text that could not be made for want of memory is the file's error, never an empty
// cell or field of a line that passes for whole.
TEST(MemoryExhausted, AFieldTextThatCouldNotBeMadeIsTheFilesError) {
    if (unavailable()) GTEST_SKIP() << "no preloaded allocator under a wrapper or sanitizer";
    ScratchFolder scratch;
    const std::string file = scratch.write("only.mp3", titled("only"));
    for (const std::vector<std::string> &form : std::vector<std::vector<std::string>>{
             {"--csv", "--fields", "file,title,status,audio.duration,tagTypes"},
             {"-f", "{title} {status} {audio.duration} {tagTypes}"},
             {"--fields", "title,status,audio.duration"}}) {
        std::vector<std::string> arguments = form;
        arguments.push_back(file);
        const ToolRun plain = runTool(arguments, scratch.path());
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        // From the n-th on, every allocation fails; past the last one the run is whole.
        size_t allocations = 0;
        for (size_t n = 1; n < 100000 && allocations == 0; ++n) {
            const ToolRun run = runTool(arguments, scratch.path(), failingFrom(n, "persistent"));
            if (run.exitCode == 0 && run.out == plain.out) allocations = n - 1;
        }
        size_t fileErrors = 0;
        for (size_t n = 1; n <= allocations; ++n) {
            SCOPED_TRACE(form.front() + ", failing allocation " + std::to_string(n));
            const ToolRun run = runTool(arguments, scratch.path(), failingFrom(n, "transient"));
            if (run.exitCode == 0) {
                EXPECT_EQ(run.out, plain.out);
                EXPECT_EQ(run.err, "");
            } else if (run.exitCode == 1) {
                ++fileErrors;
                EXPECT_NE(run.err.find(file + ": out of memory"), std::string::npos) << run.err;
            } else {
                EXPECT_EQ(run.exitCode, 2) << run.err;
            }
            if (HasFailure()) return;
        }
        EXPECT_GT(fileErrors, 0u);
    }
}
