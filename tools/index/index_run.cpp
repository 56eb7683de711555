// index_run.cpp -- the plan of an --index run: lock, open, load what is known, walk and read
// what changed in batches, remove what is gone, say what was done.
#include "index_run.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <unordered_map>

#include "control_escape.hpp"
#include "descriptor_pressure.hpp"
#include "file_indexing.hpp"
#include "index_lock.hpp"
#include "index_removal.hpp"
#include "index_schema.hpp"
#include "index_writer.hpp"
#include "ordered_jobs.hpp"
#include "progress_line.hpp"
#include "run_counts.hpp"
#include "run_paths.hpp"
#include "stop_signals.hpp"

namespace mp3summary {

namespace {

// The exit statuses of a run that no signal stopped; a stopped one returns 128 plus the signal's
// number.
constexpr int kAllIndexed = 0;
constexpr int kSomeNotRead = 1;
constexpr int kRefused = 2;
constexpr int kNotWritten = 3;
const char kReadSetting[] = "read_options";

void say(const Options &options, const std::string &message) {
    std::fprintf(stderr, "mp3summary: %s: %s\n", escapeControls(options.index).c_str(), message.c_str());
}

// An option added here that changes the JSON must go into readSetting() too, or rows made with its
// old value would pass as up to date.
mp3s::Options readOptionsOf(const Options &options) {
    mp3s::Options read;
    read.encoding = options.encoding;
    read.maxFileMemory = options.maxTagSize;
    read.raw = options.raw;
    read.exactDuration = options.exactDuration;
    return read;
}

// What the JSON of a file depends on beside the file: a change re-reads every file.
std::string readSetting(const Options &options) {
    // The text is stored and compared as a whole, so a change of its wording or order also counts
    // as a change of options.
    return "encoding=" + options.encoding + " max_tag_size=" + std::to_string(options.maxTagSize) +
           " raw=" + std::to_string(int(options.raw)) + " exact_duration=" + std::to_string(int(options.exactDuration));
}

// Fills `known` with a row for each stored file. `setting` stays empty when none is stored, which
// runIndex() takes for a first run.
bool loadKnown(Database &db, KnownFiles &known, std::optional<std::string> &setting) {
    Statement rows = db.prepare(
        "SELECT id, path, path_bytes, size, mtime_ns, ctime_ns, inode, device, status = 'io_error' FROM files");
    Statement stored = db.prepare("SELECT value FROM settings WHERE name = ?1");
    if (!rows.ok() || !stored.ok()) return false;
    int status;
    while ((status = rows.step()) == SQLITE_ROW) {
        KnownFiles::Row row;
        row.id = rows.integer(0);
        row.identity = {rows.integer(3), rows.integer(4), rows.integer(5), rows.integer(6), rows.integer(7)};
        // The query's last column is 1 for a row stored as io_error and 0 for the others.
        row.retried = rows.integer(8) != 0;
        // path_bytes, when set, is the true name; `path` is then only its shown form and would not
        // match what the walk finds.
        known.add(std::string(rows.isNull(2) ? rows.text(1) : rows.blob(2)), row);
    }
    // The loop also ends on an error. Going on with half the rows would make stored files look
    // new.
    if (status != SQLITE_DONE) return false;
    stored.bind(1, std::string_view(kReadSetting));
    if (stored.step() == SQLITE_ROW) setting = std::string(stored.text(0));
    return true;
}

std::vector<std::string> walkedFolders(const Options &options) {
    std::vector<std::string> folders;
    struct stat info {};
    for (const std::string &path : options.paths) {
        // stat() follows links, so a link to a folder counts as one. A PATH that is missing or is
        // a plain file is left out, and so no row is removed on its account; without `recursive`
        // the list is empty and the run removes nothing.
        if (options.recursive && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) folders.push_back(path);
    }
    return folders;
}

// The walk's files through the jobs; each result stored, or counted, as it comes in order.
class IndexPass {
public:
    IndexPass(const Options &options, KnownFiles &known, IndexWriter &writer, IndexRemoval &removal, bool full,
              RunPaths &paths)
        : options_(options), known_(known), writer_(writer), removal_(removal),
          indexing_(known, readOptionsOf(options), full), paths_(paths), progress_(paths.progress()) {}

    // False when a stop signal or a failed write ended it early.
    bool run();
    RunCounts &counts() { return counts_; }
    bool someNotRead() const { return counts_.failed != 0 || unreachable_ != 0; }
    void finishProgress() { progress_.finish(); }

private:
    void emit(IndexedFile &&file);
    // Names and messages can hold control characters from the files, so both are escaped before
    // they reach the terminal.
    void report(const std::string &name, const std::string &message) {
        progress_.finish();
        std::fprintf(stderr, "mp3summary: %s: %s\n", escapeControls(name).c_str(), escapeControls(message).c_str());
    }

    const Options &options_;
    KnownFiles &known_;
    IndexWriter &writer_;
    IndexRemoval &removal_;
    FileIndexing indexing_;
    RunPaths &paths_;
    ProgressLine &progress_;
    RunCounts counts_;
    size_t unreachable_ = 0;
    // Rows added by this run, by name: a file named twice is stored once. Kept apart from
    // `known_`, which the workers look into meanwhile.
    std::unordered_map<std::string, int64_t> added_;
};

void IndexPass::emit(IndexedFile &&file) {
    // Results already under way still arrive after a failed write; they are dropped, neither
    // stored nor counted.
    if (writer_.failed()) return;
    if (file.kind == IndexedFile::Kind::Unreachable) {
        ++unreachable_;
        removal_.unreachable(file.name);
        report(file.name, file.error + (known_.size() != 0 ? "; its rows in the index stay" : ""));
        return;
    }
    // Done for unchanged and failed files too: they also show that the folder held something.
    // Without it a folder would look like a disk that is not mounted.
    removal_.found(file.name);
    KnownFiles::Row *known = known_.find(file.name);
    // A row not marked seen by the end of a complete run is up for removal, so this comes before
    // the returns below.
    if (known != nullptr) known->seen = true;
    const auto added = added_.find(file.name);
    std::optional<int64_t> existing;
    if (known != nullptr) existing = known->id;
    // A name is in one of the two maps at most, since `added_` takes only names that had no row;
    // the order of these lines does not matter.
    if (added != added_.end()) existing = added->second;
    if (file.kind == IndexedFile::Kind::Unchanged) {
        ++counts_.unchanged;
        return;
    }
    if (file.kind == IndexedFile::Kind::Failed) {
        ++counts_.failed;
        report(file.name, file.error);
    } else {
        // A new file given twice and read twice counts once as added, then once as changed,
        // because the second time it has a row.
        ++(existing ? counts_.changed : counts_.added);
    }
    for (const std::string &warning : file.warnings) report(file.name, "warning: " + warning);
    // Tested apart from the kind: a failed file that comes with a row is stored too, with its
    // status and error.
    if (file.row) {
        const int64_t id = writer_.store(*file.row, existing);
        // An id of 0 is not remembered, as it names no row to update later.
        if (!existing && id != 0) added_.emplace(file.name, id);
        writer_.commitIfDue();
    }
}

bool IndexPass::run() {
    OrderedJobs<PathItem, IndexedFile>::Hooks hooks;
    // A list that is slow to come leaves no batch open meanwhile.
    paths_.feed<IndexedFile>(hooks, [&] { writer_.finish(); });
    hooks.work = [&](PathItem &&item) { return indexing_(std::move(item)); };
    hooks.emit = [&](IndexedFile &&file) { emit(std::move(file)); };
    // A failed write ends the run as a signal does, since no later result could be stored.
    hooks.stopRequested = [&] { return stopSignal() != 0 || writer_.failed(); };
    hooks.startThread = startThreadWithoutStopSignals;
    OrderedJobs<PathItem, IndexedFile> jobs(options_.jobs, std::move(hooks));
    // Declared after `jobs`, so it is destroyed first and its callback never refers to jobs that
    // are gone.
    const BeforeFolderWait wakeReaders([&] { jobs.wakeForWaitingItems(); });
    const bool stopped = jobs.run().stopped;
    paths_.showProgress();
    progress_.finish();
    return !stopped && !writer_.failed();
}

}  // namespace

int runIndex(const Options &options) {
    std::string error;
    // Declared before `db`, so it is destroyed after it: the lock's descriptor must not be closed
    // while SQLite has the file open.
    IndexLock lock;
    Database db;
    KnownFiles known;
    std::optional<std::string> setting;
    // The lock comes first, so a second run is turned away before it opens or creates anything in
    // the database.
    if (!lock.take(options.index, error) || !openIndex(db, options.index, IndexAccess::Update, error)) {
        say(options, error);
        return kRefused;
    }
    if (!loadKnown(db, known, setting)) {
        say(options, "cannot read the index: " + db.message());
        return kRefused;
    }
    const std::string wanted = readSetting(options);
    // No stored setting means a first run, not a change.
    const bool optionsChanged = setting && *setting != wanted;
    if (optionsChanged && !options.indexFull) {
        say(options, "made with other reading options (" + *setting + "); every file is read again");
    }
    RunPaths paths(options);
    if (!paths.opened()) return kRefused;

    IndexWriter writer(db);
    IndexRemoval removal(walkedFolders(options));
    IndexPass pass(options, known, writer, removal, options.indexFull || optionsChanged, paths);
    // The options of a first run hold for the rows it writes, even when it is cut short.
    if (writer.ready() && (setting || writer.setting(kReadSetting, wanted))) {
        // Removal needs a complete pass. After a stop or a list read in part, files not reached
        // are unseen too, and their rows would go. The signal is asked for again as it may have
        // come since the pass ended.
        if (pass.run() && paths.listRead() && stopSignal() == 0) {
            for (const int64_t id : removal.removed(known, [&](const std::string &folder, size_t rows) {
                     say(options, escapeControls(folder) + " held no file this time; its " + std::to_string(rows) +
                                      " rows stay (is a disk not mounted?)");
                 })) {
                if (writer.remove(id)) ++pass.counts().removed;
            }
            // Written only now: if a run with changed options is cut short, the old setting
            // remains and the next run reads every file again, instead of taking a mix of rows for
            // current.
            writer.setting(kReadSetting, wanted);
        }
    }
    // Also reached after a stop, to commit the batch still open. failed() is asked afterwards
    // because this last commit can fail as well.
    writer.finish();
    if (writer.failed()) {
        say(options, "cannot write the index: " + writer.failure() + "; it holds what was committed before");
        return kNotWritten;
    }
    std::fprintf(stderr, "%s\n", countsLine(pass.counts()).c_str());
    if (!paths.listRead()) {
        paths.sayListUnread();
        return kSomeNotRead;
    }
    if (const int signalNumber = stopSignal(); signalNumber != 0) {
        say(options, "stopped by a signal; the files indexed so far are kept, and the next run goes on");
        // SIGINT, signal 2, gives 130, as shells report it.
        return 128 + signalNumber;
    }
    return pass.someNotRead() ? kSomeNotRead : kAllIndexed;
}

}  // namespace mp3summary
