// tool_run.hpp -- runs the built mp3summary, through MP3SUMMARY_TEST_WRAPPER when set, and captures it.
#pragma once

#include <string>
#include <vector>

namespace mp3e2e {

struct ToolRun {
    int exitCode = -1;  // -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

// The wrapper (for example "valgrind --error-exitcode=99 --leak-check=full")
// is split on spaces and put before the tool. Output goes through files in
// `scratch`, so a large output cannot block the tool on a full pipe. The
// wrapper's own lines on stderr (valgrind's "==PID==" lines) are dropped.
ToolRun runTool(const std::vector<std::string> &arguments, const std::string &scratch);

// The lines of `text`, without their newlines.
std::vector<std::string> linesOf(const std::string &text);

}  // namespace mp3e2e
