// options.cpp -- parsing the command line of mp3summary with getopt_long.
#include "options.hpp"

#include <getopt.h>

#include <cstdlib>
#include <cstring>

#include "control_escape.hpp"
#include "field_list.hpp"
#include "field_names.hpp"
#include "format_template.hpp"
#include "row_filter.hpp"

namespace mp3summary {

namespace {

// Turns argv into a ParsedArguments: getopt_long splits the command line, parseArguments stores
// each option in Options and refuses a bad value at once, and rules that span several options wait
// until the whole line is read. The helpers answer with a bool or an error text, where empty means
// accepted; nothing here prints or exits. The first error ends the parse, so the options beside a
// non-empty error may be only partly filled. A new long option needs its entry in kLongOptions, a
// case in the switch and its lines in the help.
constexpr unsigned kMostJobs = 1024;

// Long options without a short form.
enum : int {
    // Starts above every char value, so a code without a letter cannot collide with one such as
    // 'r' (114); shownOption tells the two kinds apart by the same bound.
    kJson = 256,
    kEncoding,
    kProgress,
    kNoProgress,
    kFilesFrom,
    kExt,
    kExclude,
    kRaw,
    kMaxTagSize,
    kExactDuration,
    kSavePictures,
    kCsv,
    kTsv,
    kFields,
    kSkipOther,
    kWhere,
    kIndex,
    kIndexFull,
    kFromIndex,
};

// A null third field makes getopt_long return the fourth one, so -r and --recursive reach the same
// case. The all-zero entry ends the table. Unambiguous prefixes are accepted too (--rec), so a new
// name can make an abbreviation ambiguous.
const option kLongOptions[] = {
    {"recursive", no_argument, nullptr, 'r'},
    {"jobs", required_argument, nullptr, 'j'},
    {"null", no_argument, nullptr, '0'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"json", no_argument, nullptr, kJson},
    {"encoding", required_argument, nullptr, kEncoding},
    {"progress", no_argument, nullptr, kProgress},
    {"no-progress", no_argument, nullptr, kNoProgress},
    {"files-from", required_argument, nullptr, kFilesFrom},
    {"ext", required_argument, nullptr, kExt},
    {"exclude", required_argument, nullptr, kExclude},
    {"raw", no_argument, nullptr, kRaw},
    {"max-tag-size", required_argument, nullptr, kMaxTagSize},
    {"exact-duration", no_argument, nullptr, kExactDuration},
    {"save-pictures", required_argument, nullptr, kSavePictures},
    {"csv", no_argument, nullptr, kCsv},
    {"tsv", no_argument, nullptr, kTsv},
    {"format", required_argument, nullptr, 'f'},
    {"fields", required_argument, nullptr, kFields},
    {"skip-other", no_argument, nullptr, kSkipOther},
    {"where", required_argument, nullptr, kWhere},
    {"index", required_argument, nullptr, kIndex},
    {"index-full", no_argument, nullptr, kIndexFull},
    {"from-index", required_argument, nullptr, kFromIndex},
    {nullptr, 0, nullptr, 0},
};
// The leading colon makes a missing value come back as ':' instead of '?', which gives it a
// message of its own; the colon after j and f marks a required value.
constexpr const char *kShortOptions = ":rj:0hVf:";

// Digits are checked first because strtoul alone would take leading spaces, a sign and trailing
// text. "8" gives 8, while "0", "1025" and "+4" are refused, and jobs is written only on success.
bool parseJobs(const std::string &text, unsigned &jobs) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // Four digits hold 1024 and cannot overflow strtoul. The cap counts leading zeros as well:
    // "0008" is 8, "00008" is refused. A limit above 9999 would need a larger cap.
    if (text.size() > 4) return false;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value < 1 || value > kMostJobs) return false;
    jobs = static_cast<unsigned>(value);
    return true;
}

// Nineteen digits reach at most 9999999999999999999, below the 64-bit maximum of
// 18446744073709551615, so strtoull cannot overflow. Suffixes are refused: "64M" fails the digit
// test.
bool parseByteCount(const std::string &text, uint64_t &bytes) {
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    // Zero is refused because maxTagSize uses 0 for the library's default.
    if (value == 0) return false;
    bytes = value;
    return true;
}

// "mp3,MP2" or ".mp3" -> {".mp3", ".mp2"}; false for an empty ending or one with a '/'.
bool parseEndings(const std::string &text, std::vector<std::string> &endings) {
    // Drops the default ".mp3" and the list of an earlier --ext, so the last one given counts
    // alone. After a failure the list holds the endings before the bad one.
    endings.clear();
    for (std::string ending : splitAtCommas(text)) {
        // Removes one dot at most, since one is put back below: "mp3" and ".mp3" both end as
        // ".mp3", and a lone "." becomes empty and is refused.
        if (!ending.empty() && ending[0] == '.') ending.erase(0, 1);
        if (ending.empty() || ending.find('/') != std::string::npos) return false;
        endings.push_back("." + ending);
    }
    return true;
}

// At most one of the forms that write a line per file.
std::string outputFormError(const Options &options) {
    // Each flag counts as 0 or 1, so --json with --csv makes 2 and is refused. --raw is not
    // counted.
    if (int(options.json) + int(options.csv) + int(options.tsv) + int(options.formatGiven) > 1) {
        return "choose one of --json, --csv, --tsv and --format";
    }
    if (options.formatGiven && !options.fields.empty()) return "--format names its own fields; --fields is not for it";
    std::string error;
    if (options.formatGiven) {
        // Parsed only to find an error, then thrown away. OutputForm parses the same text again
        // and ignores the outcome, so it depends on this check having passed.
        FormatTemplate format;
        if (!format.parse(options.format, error)) return error;
    }
    for (const std::string &field : options.fields) {
        if (error = unknownFieldError(field, "--fields"); !error.empty()) return error;
    }
    // A trial run like that of the template: the filter is discarded, and OutputForm builds its
    // own from the same expressions.
    RowFilter where;
    for (const std::string &expression : options.where) {
        if (!where.add(expression, error)) return error;
    }
    return std::string();
}

// --index writes no output; --from-index reads no file.
std::string indexError(const Options &options) {
    // An empty string stands for "not given" in these tests, which holds because parseArguments
    // refuses an empty database name.
    if (!options.index.empty() && !options.fromIndex.empty()) return "choose one of --index and --from-index";
    // Also catches --index-full together with --from-index, as index is empty then.
    if (options.indexFull && options.index.empty()) return "--index-full is for --index";
    if (!options.index.empty() && (options.json || options.csv || options.tsv || options.formatGiven ||
                                   !options.fields.empty() || !options.where.empty() ||
                                   !options.savePictures.empty())) {
        return "--index writes no output; show the index with --from-index";
    }
    // A non-zero maxTagSize proves that --max-tag-size was given, because parseByteCount never
    // stores 0.
    if (!options.fromIndex.empty() && (options.raw || options.exactDuration || !options.encoding.empty() ||
                                       options.maxTagSize != 0 || !options.savePictures.empty())) {
        return "--from-index opens no file: the options of reading are for --index";
    }
    return std::string();
}

// The option as the person typed it, for a message.
std::string shownOption(int code, char **argv, int index) {
    // For a missing value optopt holds the option's code, so --jobs without one is shown as -j. It
    // is 0 for an unknown long name, and 256 or more for an option without a letter.
    if (code != 0 && code < 256) return std::string("-") + static_cast<char>(code);
    // getopt has already stepped past the argument at fault, so it sits just before index. It is
    // escaped because it may hold control characters.
    return escapeControls(index > 0 ? argv[index - 1] : "");
}

}  // namespace

// Adjacent literals join into one string, so each line needs its own \n. Defaults and limits are
// repeated here by hand and must be changed along with the code.
std::string helpText() {
    return "Usage: mp3summary [options] PATH...\n"
           "Show the tags of MP3 files (title, artist, album, ...), ID3v2 first and ID3v1 filling the gaps.\n"
           "\n"
           "  -r, --recursive        read folders, walking them for files ending in .mp3\n"
           "      --ext LIST         with -r, read the files ending in these, e.g. mp3,mp2\n"
           "                         (any case; default mp3)\n"
           "      --exclude GLOB     with -r, skip files and folders whose name matches GLOB\n"
           "                         (may be given more than once)\n"
           "      --files-from FILE  also read the paths in FILE, one a line ('-': stdin)\n"
           "  -0, --null             the paths in FILE end with a NUL byte, not a newline\n"
           "      --json             write one JSON object per file per line\n"
           "      --csv              write a header row, then one CSV row per file (RFC 4180 quoting)\n"
           "      --tsv              the same as tab-separated values (\\t \\n \\r \\\\ escaped)\n"
           "  -f, --format TEMPLATE  write one line per file, e.g. '{artist} - {title} ({audio.duration})';\n"
           "                         {NAME!FILTER?DEFAULT:SPEC}: filters path, upper, lower, first;\n"
           "                         SPEC as {fmt}'s, e.g. {track:0>2} {title:.20} {audio.duration:.0f};\n"
           "                         {{ and }} are braces, an absent field is empty\n"
           "      --fields LIST      show only these fields, by their JSON names: file,status,title,\n"
           "                         TXXX:MOOD,audio.duration,pictures,... (every form but --format)\n"
           "      --where EXPR       show only the files for which EXPR holds: NAME OP VALUE with OP one\n"
           "                         of = != < <= > >= ~ !~ (~: extended regex, any case), NAME\n"
           "                         (present, not empty) or !NAME; may be given more than once.\n"
           "                         It hides rows, not errors: every file is still read, and the\n"
           "                         exit status still counts the files that failed\n"
           "      --skip-other       leave out files that are not MP3, quietly, and count them\n"
           "      --index DB         build or update the SQLite index DB of the PATHs: only new and\n"
           "                         changed files are read; nothing goes to stdout\n"
           "      --index-full       with --index, read every file again\n"
           "      --from-index DB    write the rows DB holds for the PATHs (all without a PATH)\n"
           "                         in the chosen form, opening no file\n"
           "      --raw              show the reader's own summary instead of the common tags\n"
           "      --exact-duration   count every audio frame for the duration (reads the whole file)\n"
           "      --save-pictures DIR  write each file's pictures to DIR as NAME.TYPE.EXT (DIR is\n"
           "                         made when missing)\n"
           "  -j, --jobs N           read N files at a time (default 1); output keeps the input order\n"
           "      --encoding NAME    decode texts that are not UTF-8 from NAME (an iconv name)\n"
           "      --max-tag-size BYTES\n"
           "                         the most memory one file may take (default 64 MiB); a tag\n"
           "                         claiming more is reported as too large\n"
           "      --progress         draw a progress line on stderr\n"
           "      --no-progress      never draw it (default: drawn when stderr is a terminal\n"
           "                         and more than 100 files were found)\n"
           "  -h, --help             show this help\n"
           "  -V, --version          show the version\n"
           "\n"
           "Exit status: 0 when every file was read (a file without a tag included), 1 when some\n"
           "could not be (not an MP3, a read error, a tag too large), 2 on a usage error or when\n"
           "memory is exhausted, 3 when the output could not be written, 130 or 143 when stopped\n"
           "by SIGINT or SIGTERM.\n";
}

ParsedArguments parseArguments(int argc, char **argv) {
    ParsedArguments parsed;
    Options &options = parsed.options;
    // Keeps getopt from printing its own messages; errors are returned in parsed.error instead.
    opterr = 0;
    optind = 0;  // 0 resets getopt's state, so it can parse more than once in a process
    for (;;) {
        int longIndex = -1;
        const int code = getopt_long(argc, argv, kShortOptions, kLongOptions, &longIndex);
        if (code == -1) break;
        // optarg is null for an option without a value, and a std::string must not be built from
        // null. "--ext=" yields an empty string too, hence the tests for empty values below.
        const std::string value = optarg != nullptr ? optarg : "";
        switch (code) {
            case 'r': options.recursive = true; break;
            case '0': options.nulSeparated = true; break;
            case 'h': options.help = true; break;
            case 'V': options.version = true; break;
            case kJson: options.json = true; break;
            case kRaw: options.raw = true; break;
            case kExactDuration: options.exactDuration = true; break;
            case kCsv: options.csv = true; break;
            case kTsv: options.tsv = true; break;
            case kSkipOther: options.skipOther = true; break;
            case kIndexFull: options.indexFull = true; break;
            case kIndex:
            case kFromIndex:
                // The error does not leave the case: the value is still stored, and the test after
                // the switch ends the parse.
                if (value.empty()) parsed.error = code == kIndex ? "--index needs a database file" : "--from-index needs a database file";
                (code == kIndex ? options.index : options.fromIndex) = value;
                break;
            case 'f':
                // Kept apart from the text so that -f '' still counts as choosing a template.
                options.formatGiven = true;
                options.format = value;
                break;
            case kFields:
                if (!parseFieldList(value, options.fields)) {
                    parsed.error = "--fields needs names separated by commas, not '" + escapeControls(value) + "'";
                }
                break;
            // Expressions add up, and are parsed only after the loop, in outputFormError.
            case kWhere: options.where.push_back(value); break;
            case kSavePictures:
                if (value.empty()) parsed.error = "--save-pictures needs a folder";
                options.savePictures = value;
                break;
            // Both switches write the same field, so the last one on the command line wins.
            case kProgress: options.progress = ProgressMode::On; break;
            case kNoProgress: options.progress = ProgressMode::Off; break;
            case 'j':
                if (!parseJobs(value, options.jobs)) {
                    parsed.error = "the number of jobs must be a whole number from 1 to " +
                                   std::to_string(kMostJobs) + ", not '" + escapeControls(value) + "'";
                }
                break;
            case kMaxTagSize:
                if (!parseByteCount(value, options.maxTagSize)) {
                    parsed.error = "--max-tag-size needs a number of bytes from 1 up, not '" +
                                   escapeControls(value) + "'";
                }
                break;
            case kEncoding:
                // An empty encoding already means "decide per file", so it cannot be asked for by
                // name.
                if (value.empty()) parsed.error = "--encoding needs a name";
                options.encoding = value;
                break;
            case kFilesFrom:
                if (value.empty()) parsed.error = "--files-from needs a file ('-' for stdin)";
                options.filesFrom = value;
                break;
            case kExt:
                if (!parseEndings(value, options.endings)) {
                    parsed.error = "--ext needs a list of endings such as mp3,mp2, not '" +
                                   escapeControls(value) + "'";
                }
                break;
            case kExclude:
                if (value.empty()) parsed.error = "--exclude needs a pattern";
                options.excluded.push_back(value);
                break;
            case ':':
                parsed.error = "option " + shownOption(optopt, argv, optind) + " needs a value";
                break;
            // getopt's '?' lands here, and so would a code from kLongOptions that has no case.
            default:
                parsed.error = "unknown option " + shownOption(optopt, argv, optind);
                break;
        }
        // Returning on the first error keeps a later one from overwriting it. A --help further
        // along does not help: "-j 0 --help" still reports the jobs.
        if (!parsed.error.empty()) return parsed;
    }
    // getopt_long has moved the plain arguments behind the options, so "a.mp3 --json b.mp3" leaves
    // both paths from optind on. This reorders the caller's argv.
    for (int index = optind; index < argc; ++index) options.paths.push_back(argv[index]);
    // The checks across options run after the loop so that their order on the command line does
    // not matter. They apply with --help as well.
    if (parsed.error = outputFormError(options); !parsed.error.empty()) return parsed;
    if (options.nulSeparated && options.filesFrom.empty()) {
        parsed.error = "-0 is for the list of --files-from";
        return parsed;
    }
    if (parsed.error = indexError(options); !parsed.error.empty()) return parsed;
    // --from-index may stand alone, meaning all rows, but --index still needs a PATH or a list.
    // Naming a list is enough here, as its file is not opened yet.
    if (options.paths.empty() && options.filesFrom.empty() && options.fromIndex.empty() && !options.help &&
        !options.version) {
        parsed.error = "no PATH given";
    }
    return parsed;
}

}  // namespace mp3summary
