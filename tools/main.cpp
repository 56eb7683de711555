// main.cpp -- mp3summary: prints the tags of MP3 files through libmp3summary.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "human_output.hpp"
#include "mp3reader.h"
#include "mp3summary.hpp"
#include "options.hpp"
#include "ordered_jobs.hpp"
#include "path_walk.hpp"
#include "progress_line.hpp"
#include "summary_reading.hpp"

using namespace mp3summary;

namespace {

constexpr int kAllRead = 0;
constexpr int kSomeNotRead = 1;
constexpr int kUsageError = 2;
// Below this many files a progress line would only flicker.
constexpr size_t kProgressThreshold = 100;

int usageError(const std::string &message) {
    std::fprintf(stderr, "mp3summary: %s\nTry 'mp3summary --help' for more.\n", message.c_str());
    return kUsageError;
}

void write(const std::string &text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace

int main(int argc, char **argv) {
    const ParsedArguments parsed = parseArguments(argc, argv);
    if (!parsed.error.empty()) return usageError(parsed.error);
    const Options &options = parsed.options;
    if (options.help) {
        write(helpText());
        return kAllRead;
    }
    if (options.version) {
        std::printf("mp3summary %s (mp3reader interface %d.%d.%d)\n", MP3SUMMARY_VERSION,
                    MP3READER_VERSION_MAJOR, MP3READER_VERSION_MINOR, MP3READER_VERSION_PATCH);
        return kAllRead;
    }
    if (!options.encoding.empty() && mp3sEncodingKnown(options.encoding.c_str()) == 0) {
        return usageError("unknown encoding '" + options.encoding + "'");
    }

    const std::vector<PathItem> items = expandPaths(options.paths, options.recursive);
    mp3s::Options readOptions;
    readOptions.encoding = options.encoding;
    readOptions.maxFileMemory = options.maxTagSize;

    const bool showProgress =
        options.progress == ProgressMode::On ||
        (options.progress == ProgressMode::Automatic && isatty(STDERR_FILENO) &&
         items.size() > kProgressThreshold);
    ProgressLine progress(items.size(), showProgress);

    bool allRead = true;
    bool firstBlock = true;
    // Each file's text is made on the thread that read it; the main thread only writes.
    auto work = [&](size_t index) {
        const PathItem &item = items[index];
        if (!item.error.empty()) return failedItem(item, options.json);
        return readFile(item.path, readOptions, options.json, options.raw);
    };
    auto emit = [&](const FileResult &result) {
        if (!result.ok) {
            allRead = false;
            progress.finish();
            std::fprintf(stderr, "mp3summary: %s: %s\n", result.path.c_str(), result.error.c_str());
        }
        for (const std::string &warning : result.warnings) {
            progress.finish();
            std::fprintf(stderr, "mp3summary: %s: warning: %s\n", result.path.c_str(), warning.c_str());
        }
        if (options.json) {
            write(result.output);
        } else if (result.ok) {
            // A blank line between files, none before the first.
            if (!firstBlock) write("\n");
            write(result.output);
            firstBlock = false;
        }
    };
    runInOrder(items.size(), options.jobs, work, emit, [&](size_t done) { progress.update(done); });
    progress.finish();
    // A full disk or a closed pipe must not pass for a complete listing.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "mp3summary: cannot write the output\n");
        return kSomeNotRead;
    }
    return allRead ? kAllRead : kSomeNotRead;
}
