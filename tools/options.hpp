// options.hpp -- the command line of mp3summary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mp3summary {

enum class ProgressMode { Automatic, On, Off };

struct Options {
    bool recursive = false;
    bool json = false;
    bool raw = false;         // the reader's own summary instead of the common keys
    bool exactDuration = false;  // every audio frame counted
    uint64_t maxTagSize = 0;  // per-file memory bound in bytes; 0: the library's default
    unsigned jobs = 1;
    ProgressMode progress = ProgressMode::Automatic;
    std::string encoding;  // empty: decide per file
    std::string filesFrom;  // a file of paths, "-" for stdin; empty: none
    std::string savePictures;  // a folder to write each file's pictures to; empty: none
    bool nulSeparated = false;
    std::vector<std::string> endings = {".mp3"};  // what -r reads, with the dot
    std::vector<std::string> excluded;            // globs for names that -r skips
    bool csv = false;
    bool tsv = false;
    bool formatGiven = false;         // -f/--format
    std::string format;               // its template
    std::vector<std::string> fields;  // --fields; empty: each form's own
    std::vector<std::string> where;   // --where: every one must hold for a file to be shown
    bool skipOther = false;           // files that are not MP3 left out quietly
    std::string index;                // --index: the database to update; empty: none
    bool indexFull = false;           // --index-full: every file read again
    std::string fromIndex;            // --from-index: the database to show; empty: none
    bool help = false;
    bool version = false;
    std::vector<std::string> paths;
};

struct ParsedArguments {
    Options options;
    std::string error;  // set on a usage error
};

ParsedArguments parseArguments(int argc, char **argv);

// The text of --help.
std::string helpText();

}  // namespace mp3summary
