// file_summary.hpp -- what the tool keeps of one file once it is read: its text, made where it
// was read, and what goes to stderr about it.
#pragma once

#include <string>
#include <vector>

namespace mp3summary {

struct FileResult {
    std::string path;
    bool ok = false;
    bool notMp3 = false;                // read, and not an MP3 (for --skip-other)
    bool hidden = false;                // not shown (--where, or a template without the outcome)
    std::string error;                  // why the file could not be read, when !ok
    std::vector<std::string> warnings;  // for people, on stderr
    std::string output;                 // the file's text in the chosen form
};

}  // namespace mp3summary
