// descriptor_pressure.hpp -- shares the process's descriptors between the walk's folders and the
// files being read, so that running short means fewer files at once rather than failed ones.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace mp3summary {

class DescriptorPressure {
public:
    // At most `folderBound` folders are kept open while files in them wait (at least 2).
    explicit DescriptorPressure(size_t folderBound);
    DescriptorPressure(const DescriptorPressure &) = delete;
    DescriptorPressure &operator=(const DescriptorPressure &) = delete;

    // The run's own, bounded by half the descriptors the process may open beyond a few kept for
    // the rest of the tool; sized on first use, once main has raised the limit.
    static DescriptorPressure &shared();

    // A file, opened by `attempt` (a descriptor, or -1 with errno), by a caller that holds
    // `heldByCaller` of the files counted. When the process is out of descriptors, waits for
    // another file to be closed and tries again; when no other is open but by callers waiting
    // here, the error stands. Counted until fileClosed().
    int openFile(const std::function<int()> &attempt, size_t heldByCaller = 0);
    void fileClosed();

    // A folder for the walk, which holds `heldByWalk` of the folders counted. Waits while the
    // folders reach the bound and some are held only by files still to be read; when out of
    // descriptors, waits while anything else is in flight. Counted until folderClosed().
    int openFolder(const std::function<int()> &attempt, size_t heldByWalk);
    void folderClosed();

    // Called on the walk's thread before it waits for folders to close, so that the threads that
    // read the files holding them are awake; empty for none.
    void setBeforeFolderWait(std::function<void()> wake);

    // True when the walk should close folders of its own before it opens another.
    bool foldersAtBound() const;
    size_t folderBound() const { return folderBound_; }

private:
    // Waits, with `lock` held, until a descriptor counted here is closed after `seen` or an attempt
    // counted as a file fails; false when it ran out of time.
    bool waitForChange(std::unique_lock<std::mutex> &lock, uint64_t seen, size_t held);
    void noteClose(std::atomic<size_t> &count);

    const size_t folderBound_;
    std::function<void()> beforeFolderWait_;  // the walk's thread's alone
    // A file is counted from before its attempt, so that no caller refused meanwhile takes the
    // descriptor it may get for none; an open costs no lock. A close and a failed attempt take
    // the lock, so that a caller deciding under it sees a count fall with the close that made it.
    mutable std::mutex mutex_;
    std::condition_variable closed_;
    std::atomic<size_t> files_{0};
    std::atomic<size_t> folders_{0};
    std::atomic<uint64_t> closes_{0};  // changed under mutex_ alone
    uint64_t failedAttempts_ = 0;      // under mutex_
    size_t waiting_ = 0;               // under mutex_
    size_t heldByWaiting_ = 0;  // under mutex_: files held by callers waiting here, which do not close meanwhile
};

// Sets the wake-up of DescriptorPressure::shared() for as long as it lives.
class BeforeFolderWait {
public:
    explicit BeforeFolderWait(std::function<void()> wake) {
        DescriptorPressure::shared().setBeforeFolderWait(std::move(wake));
    }
    ~BeforeFolderWait() { DescriptorPressure::shared().setBeforeFolderWait(nullptr); }
    BeforeFolderWait(const BeforeFolderWait &) = delete;
    BeforeFolderWait &operator=(const BeforeFolderWait &) = delete;
};

}  // namespace mp3summary
