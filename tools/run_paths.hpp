// run_paths.hpp -- the files a run reads (the named paths, --files-from's list, the folders walked),
// fed to the jobs and counted for the progress line.
#pragma once

#include <cstddef>
#include <functional>

#include "options.hpp"
#include "ordered_jobs.hpp"
#include "path_item.hpp"
#include "path_list.hpp"
#include "path_source.hpp"
#include "progress_line.hpp"

namespace mp3summary {

class RunPaths {
public:
    // Opens --files-from's list; when it cannot be, opened() is false and stderr says why.
    explicit RunPaths(const Options &options);
    RunPaths(const RunPaths &) = delete;
    RunPaths &operator=(const RunPaths &) = delete;

    bool opened() const { return opened_; }
    ProgressLine &progress() { return progress_; }

    // The jobs' next, nextMayWait and progress hooks; `beforeWait` runs before `next` waits
    // on the list's writer.
    template <typename Result>
    void feed(typename OrderedJobs<PathItem, Result>::Hooks &hooks, std::function<void()> beforeWait) {
        hooks.next = [this, beforeWait = std::move(beforeWait)](PathItem &item) {
            if (source_.wouldBlock()) beforeWait();
            if (source_.next(item)) {
                ++found_;
                return true;
            }
            allFound_ = true;
            return false;
        };
        hooks.nextMayWait = [this] { return source_.wouldBlock(); };
        hooks.progress = [this](size_t done) {
            done_ = done;
            showProgress();
        };
    }

    // The line redrawn with the counts so far.
    void showProgress() { progress_.update(done_, found_, allFound_); }
    // True unless the list could not be read to its end.
    bool listRead() const { return list_.readError() == 0; }
    // Says on stderr why the list could not be read.
    void sayListUnread() const;

private:
    const Options &options_;
    bool opened_ = true;  // set by the opening of listFd_, which follows
    int listFd_;
    PathList list_;
    WalkRules rules_;  // the walk holds on to them
    PathSource source_;
    ProgressLine progress_;
    size_t found_ = 0;
    size_t done_ = 0;
    bool allFound_ = false;
};

}  // namespace mp3summary
