// options.cpp -- parsing the command line of mp3summary.
#include "options.hpp"

#include <cstdlib>
#include <cstring>

namespace mp3summary {

namespace {

constexpr unsigned kMostJobs = 1024;

bool parseJobs(const std::string &text, unsigned &jobs) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    if (text.size() > 4) return false;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value < 1 || value > kMostJobs) return false;
    jobs = static_cast<unsigned>(value);
    return true;
}

bool parseByteCount(const std::string &text, uint64_t &bytes) {
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (value == 0) return false;
    bytes = value;
    return true;
}

}  // namespace

std::string helpText() {
    return "Usage: mp3summary [options] PATH...\n"
           "Show the tags of MP3 files (title, artist, album, ...), ID3v2 first and ID3v1 filling the gaps.\n"
           "\n"
           "  -r, --recursive      read folders, walking them for files ending in .mp3\n"
           "      --json           write one JSON object per file per line\n"
           "      --raw            show the reader's own summary instead of the common tags\n"
           "  -j, --jobs N         read N files at a time (default 1); output keeps the input order\n"
           "      --encoding NAME  decode texts that are not UTF-8 from NAME (an iconv name)\n"
           "      --max-tag-size BYTES\n"
           "                       the most memory one file may take (default 64 MiB); a tag\n"
           "                       claiming more is reported as too large\n"
           "      --progress       draw a progress line on stderr\n"
           "      --no-progress    never draw it (default: drawn when stderr is a terminal\n"
           "                       and more than 100 files are read)\n"
           "  -h, --help           show this help\n"
           "  -V, --version        show the version\n"
           "\n"
           "Exit status: 0 when every file was read (a file without a tag included), 1 when some\n"
           "could not be (not an MP3, a read error, a tag too large), 2 on a usage error.\n";
}

ParsedArguments parseArguments(int argc, char **argv) {
    ParsedArguments parsed;
    Options &options = parsed.options;
    bool onlyPaths = false;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (onlyPaths || argument.empty() || argument[0] != '-' || argument == "-") {
            options.paths.push_back(argument);
            continue;
        }
        // The value of an option given as "--name=value", "--name value" or "-jN".
        auto valueOf = [&](const std::string &longName, const std::string &shortName,
                           std::string &value) {
            if (argument == longName || (!shortName.empty() && argument == shortName)) {
                if (index + 1 >= argc) {
                    parsed.error = "option " + argument + " needs a value";
                    return true;
                }
                value = argv[++index];
                return true;
            }
            if (argument.rfind(longName + "=", 0) == 0) {
                value = argument.substr(longName.size() + 1);
                return true;
            }
            if (!shortName.empty() && argument.rfind(shortName, 0) == 0 &&
                argument.size() > shortName.size()) {
                value = argument.substr(shortName.size());
                return true;
            }
            return false;
        };
        std::string value;
        if (argument == "--") {
            onlyPaths = true;
        } else if (argument == "-r" || argument == "--recursive") {
            options.recursive = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--raw") {
            options.raw = true;
        } else if (argument == "--progress") {
            options.progress = ProgressMode::On;
        } else if (argument == "--no-progress") {
            options.progress = ProgressMode::Off;
        } else if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "-V" || argument == "--version") {
            options.version = true;
        } else if (valueOf("--jobs", "-j", value)) {
            if (parsed.error.empty() && !parseJobs(value, options.jobs)) {
                parsed.error = "the number of jobs must be a whole number from 1 to " +
                               std::to_string(kMostJobs) + ", not '" + value + "'";
            }
        } else if (valueOf("--max-tag-size", "", value)) {
            if (parsed.error.empty() && !parseByteCount(value, options.maxTagSize)) {
                parsed.error = "--max-tag-size needs a number of bytes from 1 up, not '" + value + "'";
            }
        } else if (valueOf("--encoding", "", value)) {
            if (parsed.error.empty() && value.empty()) parsed.error = "--encoding needs a name";
            options.encoding = value;
        } else {
            parsed.error = "unknown option " + argument;
        }
        if (!parsed.error.empty()) return parsed;
    }
    if (options.paths.empty() && !options.help && !options.version) {
        parsed.error = "no PATH given";
    }
    return parsed;
}

}  // namespace mp3summary
