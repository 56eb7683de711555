// main.cpp -- mp3summary: prints the tags of MP3 files through libmp3summary.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "control_escape.hpp"
#include "descriptor_pressure.hpp"
#include "file_messages.hpp"
#include "file_opening.hpp"
#include "file_report.hpp"
#include "index/index_output.hpp"
#include "index/index_run.hpp"
#include "memory_budget.hpp"
#include "memory_exhaustion.hpp"
#include "mp3summary.hpp"
#include "options.hpp"
#include "ordered_jobs.hpp"
#include "output_form.hpp"
#include "output_writer.hpp"
#include "path_item.hpp"
#include "process_end.hpp"
#include "progress_line.hpp"
#include "run_paths.hpp"
#include "stop_signals.hpp"
#include "thread_room.hpp"

using namespace mp3summary;

namespace {

constexpr int kAllRead = 0;
constexpr int kSomeNotRead = 1;
constexpr int kUsageError = 2;
constexpr int kOutputFailed = 3;
constexpr uint64_t kTagBytesAtOnce = 256u << 20;
// Smaller tags go by without touching the budget's lock: N of them add at most N MiB.
constexpr uint64_t kSmallestBudgetedTag = 1u << 20;
// Fits the short-string buffer, so saying it needs no memory.
const char *const kOutOfMemory = "out of memory";

int usageError(const std::string &message) {
    std::fprintf(stderr, "mp3summary: %s\nTry 'mp3summary --help' for more.\n", message.c_str());
    return kUsageError;
}

// Each file waiting to be read keeps its folder open; with many threads and
// folders of one file each, that can be more descriptors than the soft limit.
void raiseDescriptorLimit() {
    rlimit limit{};
    // Only the soft limit is raised, up to the hard one, which needs no privilege. If that fails,
    // the run goes on under the old limit.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// The folder of --save-pictures, made (one level) when it is not there yet.
int openPicturesFolder(const std::string &path) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    int fd = ::open(path.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) {
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return -1;
        fd = ::open(path.c_str(), kFlags);
    }
    return fd;
}

const char *signalName(int signalNumber) { return signalNumber == SIGINT ? "SIGINT" : "SIGTERM"; }

class FileReading {
public:
    FileReading(const Options &options, const OutputForm &form, MemoryBudget *budget, int picturesFolder)
        : form_(form), budget_(budget),
          bound_(options.maxTagSize != 0 ? options.maxTagSize : MP3S_DEFAULT_MAX_FILE_MEMORY),
          picturesFolder_(picturesFolder) {
        readOptions_.encoding = options.encoding;
        readOptions_.maxFileMemory = options.maxTagSize;
        readOptions_.raw = options.raw;
        readOptions_.exactDuration = options.exactDuration;
        // Picture bytes are asked for only when there is an open folder to save them in; -1 means
        // none.
        readOptions_.pictureData = picturesFolder >= 0;
    }

    // Running out of memory on one file is that file's error, not the run's.
    FileResult operator()(PathItem &&item) const {
        FileResult result;
        try {
            const OpenedFile file(item);
            if (!file.error().empty()) {
                result = failedItem(item.path, file.error(), form_);
            } else {
                // The whole tag is held at once; one over the bound is refused unread, and
                // small ones never wait here. Without a budget the header is not looked at
                // apart: the library's first read takes it with the rest of the file's head.
                const uint64_t claim = budget_ != nullptr ? mp3sClaimedTagBytes(file.fd()) : 0;
                const bool shared = claim >= kSmallestBudgetedTag && claim <= bound_;
                const BudgetShare share(budget_, shared ? claim : 0);
                result = reportFile(file.fd(), item.path, readOptions_, form_, picturesFolder_);
            }
        } catch (const std::bad_alloc &) {
            if (result.path.empty()) result.path = std::move(item.path);
            result.ok = false;
            result.error = kOutOfMemory;
            result.warnings.clear();
            result.warnings.shrink_to_fit();
            result.output.clear();
            result.output.shrink_to_fit();
        }
        return result;
    }

private:
    const OutputForm &form_;
    MemoryBudget *budget_;
    uint64_t bound_;
    int picturesFolder_;
    mp3s::Options readOptions_;
};

class Printing {
public:
    Printing(const Options &options, const OutputForm &form, OutputWriter &writer, ProgressLine &progress)
        : options_(options), form_(form), writer_(writer), progress_(progress) {}

    void operator()(FileResult &&result) {
        if (writer_.failed()) return;
        // --skip-other: a file that is not an MP3 leaves nothing but the count.
        if (options_.skipOther && result.notMp3) {
            ++skipped_;
            return;
        }
        if (!result.ok) {
            allRead_ = false;
            progress_.finish();
            messages_.error(result.path, result.error);
        }
        for (const std::string &warning : result.warnings) {
            progress_.finish();
            messages_.warning(result.path, warning);
        }
        if (result.hidden) return;
        try {
            // A line that could not be made for want of memory is made again here.
            if (form_.linePerFile() && result.output.empty()) {
                FileResult again = failedItem(result.path, result.error, form_);
                if (again.hidden) return;
                result.output = std::move(again.output);
            }
            if (form_.linePerFile()) {
                writer_.add(result.output);
            } else if (result.ok) {
                // A blank line between files, none before the first.
                if (!firstBlock_) writer_.add("\n");
                writer_.add(result.output);
                firstBlock_ = false;
            }
        } catch (const std::bad_alloc &) {
            // Its line could not be made: the file is named, and its line is missing.
            allRead_ = false;
            progress_.finish();
            messages_.error(result.path, kOutOfMemory);
        }
    }

    bool allRead() const { return allRead_; }
    size_t skipped() const { return skipped_; }

private:
    const Options &options_;
    const OutputForm &form_;
    OutputWriter &writer_;
    ProgressLine &progress_;
    FileMessages messages_;
    bool allRead_ = true;
    bool firstBlock_ = true;
    size_t skipped_ = 0;
};

}  // namespace

int runMp3summary(int argc, char **argv) {
    installStopSignals();
    raiseDescriptorLimit();
    const ParsedArguments parsed = parseArguments(argc, argv);
    if (!parsed.error.empty()) return usageError(parsed.error);
    const Options &options = parsed.options;
    OutputWriter writer(STDOUT_FILENO);
    if (options.help) {
        writer.add(helpText());
        writer.flush();
        return writer.failed() ? kOutputFailed : kAllRead;
    }
    if (options.version) {
        writer.add(std::string("mp3summary ") + MP3SUMMARY_VERSION + " (mp3reader interface " +
                   mp3sReaderInterfaceVersion() + ")\n");
        writer.flush();
        return writer.failed() ? kOutputFailed : kAllRead;
    }
    if (!options.encoding.empty() && mp3sEncodingKnown(options.encoding.c_str()) == 0) {
        return usageError("unknown encoding '" + escapeControls(options.encoding) + "'");
    }
    if (!options.index.empty()) return runIndex(options);
    if (!options.fromIndex.empty()) return runFromIndex(options);

    RunPaths paths(options);
    if (!paths.opened()) return kUsageError;

    // Beside -j 1, more threads add at most this much tag memory at once.
    MemoryBudget budget(kTagBytesAtOnce);
    const uint64_t bound = options.maxTagSize != 0 ? options.maxTagSize : MP3S_DEFAULT_MAX_FILE_MEMORY;
    const unsigned threads = threadsMemoryAllows(options.jobs);
    if (threads < options.jobs) {
        std::fprintf(stderr, "mp3summary: the memory limit allows %u threads of the %u asked for; reading with %u\n",
                     threads, options.jobs, threads);
    }
    // Threads whose tags together stay within the budget have no need of it.
    const bool budgeted = threads > 1 && uint64_t(threads) * bound > kTagBytesAtOnce;
    int picturesFolder = -1;
    if (!options.savePictures.empty()) {
        picturesFolder = openPicturesFolder(options.savePictures);
        if (picturesFolder < 0) {
            std::fprintf(stderr, "mp3summary: %s: cannot open the folder for pictures: %s\n",
                         escapeControls(options.savePictures).c_str(), std::strerror(errno));
            return kUsageError;
        }
    }
    const OutputForm form(options);
    if (form.kind == OutputForm::Kind::Csv || form.kind == OutputForm::Kind::Tsv) {
        writer.add(tableHeader(form.tableKind(), form.columns));
    }
    const FileReading reading(options, form, budgeted ? &budget : nullptr, picturesFolder);
    Printing printing(options, form, writer, paths.progress());
    OrderedJobs<PathItem, FileResult>::Hooks hooks;
    // What is ready is shown before waiting on the list's writer.
    paths.feed<FileResult>(hooks, [&] { writer.flush(); });
    hooks.work = [&](PathItem &&item) { return reading(std::move(item)); };
    hooks.emit = [&](FileResult &&result) { printing(std::move(result)); };
    hooks.stopRequested = [&] { return stopSignal() != 0 || writer.failed(); };
    hooks.startThread = startThreadWithoutStopSignals;
    hooks.started = [&](unsigned started) {
        if (started < threads) {
            std::fprintf(stderr, "mp3summary: could start only %u of %u threads; reading with %u\n",
                         started, threads, std::max(1u, started));
        }
    };
    useWorkerStacks();
    OrderedJobs<PathItem, FileResult> jobs(threads, std::move(hooks));
    const BeforeFolderWait wakeReaders([&] { jobs.wakeForWaitingItems(); });
    jobs.run();

    if (!writer.failed()) paths.showProgress();
    paths.progress().finish();
    writer.flush();
    if (writer.failed()) {
        std::fprintf(stderr, "mp3summary: cannot write the output: %s\n", std::strerror(writer.error()));
        return kOutputFailed;
    }
    if (printing.skipped() != 0) {
        std::fprintf(stderr, "mp3summary: %zu %s not MP3 %s left out\n", printing.skipped(),
                     printing.skipped() == 1 ? "file that is" : "files that are",
                     printing.skipped() == 1 ? "was" : "were");
    }
    if (!paths.listRead()) {
        paths.sayListUnread();
        return kSomeNotRead;
    }
    if (const int signalNumber = stopSignal(); signalNumber != 0) {
        std::fprintf(stderr, "mp3summary: stopped by %s; the files after the last one shown were not read\n",
                     signalName(signalNumber));
        return 128 + signalNumber;
    }
    return printing.allRead() ? kAllRead : kSomeNotRead;
}

int main(int argc, char **argv) { endProcess(runUnlessMemoryRunsOut(runMp3summary, argc, argv)); }
