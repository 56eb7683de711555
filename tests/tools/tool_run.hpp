// tool_run.hpp -- runs the built mp3summary, through MP3SUMMARY_TEST_WRAPPER when set, and captures it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace mp3e2e {

struct ToolRun {
    int exitCode = -1;  // -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

struct RunSettings {
    std::string stdinPath = "/dev/null";
    std::string stdoutPath;       // empty: a file in the scratch folder, read back into `out`
    bool unprivileged = false;    // when run as root, run the tool as nobody (so permissions bind)
    uint64_t addressSpace = 0;    // RLIMIT_AS in bytes; 0 leaves it
    std::string workingFolder;    // empty: the test's own
};

// The wrapper (for example "valgrind --error-exitcode=99 --leak-check=full")
// is split on spaces and put before the tool. Output goes through files in
// `scratch`, so a large output cannot block the tool on a full pipe. The
// wrapper's own lines on stderr (valgrind's "==PID==" lines) are dropped.
ToolRun runTool(const std::vector<std::string> &arguments, const std::string &scratch,
                const RunSettings &settings = RunSettings());

// True when the tests run as root but nobody cannot reach the built tool, as in a
// checkout below a folder of mode 0700: a run with `unprivileged` cannot start then.
bool unprivilegedRunUnavailable();

// True when the tool runs under a wrapper or a sanitizer, where limits on the
// address space or on the user cannot be set.
bool limitsUnavailable();

// The tool started with its stdout on a pipe that the test reads; stderr goes to a file.
struct RunningTool {
    pid_t pid = -1;
    int out = -1;  // the read end of stdout
    std::string errPath;
    std::vector<std::string> arguments;
};
RunningTool startTool(const std::vector<std::string> &arguments, const std::string &scratch);
// Reads stdout to its end, waits, and collects stderr.
ToolRun finishTool(RunningTool &tool);

// The lines of `text`, without their newlines.
std::vector<std::string> linesOf(const std::string &text);

}  // namespace mp3e2e
