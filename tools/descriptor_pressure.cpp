// descriptor_pressure.cpp -- counts the descriptors in flight and waits for one to close on EMFILE.
#include "descriptor_pressure.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

namespace mp3summary {

namespace {

// The standard streams, the list of paths, the pictures' folder, a folder being listed and what
// the libraries open for themselves.
constexpr size_t kKeptForTheRest = 16;

bool outOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

size_t boundFromLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX / 2;
    const size_t soft = static_cast<size_t>(limit.rlim_cur);
    return soft > kKeptForTheRest ? (soft - kKeptForTheRest) / 2 : 0;
}

}  // namespace

DescriptorPressure::DescriptorPressure(size_t folderBound) : folderBound_(std::max<size_t>(2, folderBound)) {}

DescriptorPressure &DescriptorPressure::shared() {
    static DescriptorPressure pressure(boundFromLimit());
    return pressure;
}

bool DescriptorPressure::waitForChange(std::unique_lock<std::mutex> &lock, uint64_t seen, size_t held) {
    const uint64_t failed = failedAttempts_;
    ++waiting_;
    heldByWaiting_ += held;
    // The timeout bounds a wait for a descriptor freed out of sight of these counts.
    const bool changed = closed_.wait_for(lock, std::chrono::milliseconds(100),
                                          [&] { return closes_.load() != seen || failedAttempts_ != failed; });
    heldByWaiting_ -= held;
    --waiting_;
    return changed;
}

void DescriptorPressure::noteClose(std::atomic<size_t> &count) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count.load() > 0) count.fetch_sub(1);
    closes_.fetch_add(1);
    if (waiting_ > 0) closed_.notify_all();
}

int DescriptorPressure::openFile(const std::function<int()> &attempt, size_t heldByCaller) {
    for (;;) {
        files_.fetch_add(1);
        // A close counted after this look may have freed what the attempt was refused.
        const uint64_t seen = closes_.load();
        const int fd = attempt();
        if (fd >= 0) return fd;
        const int error = errno;
        std::unique_lock<std::mutex> lock(mutex_);
        files_.fetch_sub(1);
        ++failedAttempts_;
        if (waiting_ > 0) closed_.notify_all();
        // Only a file held by a caller not waiting here is sure to close: folders wait for the
        // readers themselves.
        const auto noneToWaitFor = [&] {
            return !outOfDescriptors(error) || files_.load() <= heldByCaller + heldByWaiting_;
        };
        bool timedOut = false;
        while (!timedOut && closes_.load() == seen && !noneToWaitFor()) {
            timedOut = !waitForChange(lock, seen, heldByCaller);
        }
        if (closes_.load() == seen && noneToWaitFor()) {
            errno = error;
            return -1;
        }
    }
}

void DescriptorPressure::fileClosed() { noteClose(files_); }

void DescriptorPressure::setBeforeFolderWait(std::function<void()> wake) { beforeFolderWait_ = std::move(wake); }

int DescriptorPressure::openFolder(const std::function<int()> &attempt, size_t heldByWalk) {
    const auto wakeReaders = [this](std::unique_lock<std::mutex> &lock) {
        if (!beforeFolderWait_) return;
        lock.unlock();
        beforeFolderWait_();
        lock.lock();
    };
    std::unique_lock<std::mutex> lock(mutex_);
    // Folders held beyond the walk's own close as the files found in them are read.
    while (folders_ >= folderBound_ && folders_ > heldByWalk) {
        const uint64_t seen = closes_;
        wakeReaders(lock);
        if (closes_ == seen) waitForChange(lock, seen, 0);
    }
    for (;;) {
        const uint64_t seen = closes_;
        lock.unlock();
        const int fd = attempt();
        const int error = errno;
        lock.lock();
        if (fd >= 0) {
            ++folders_;
            return fd;
        }
        const auto noneToWaitFor = [&] {
            return !outOfDescriptors(error) || (files_.load() == 0 && folders_.load() <= heldByWalk);
        };
        bool timedOut = false;
        while (!timedOut && closes_.load() == seen && !noneToWaitFor()) {
            wakeReaders(lock);
            if (closes_.load() == seen) timedOut = !waitForChange(lock, seen, 0);
        }
        if (closes_.load() == seen && noneToWaitFor()) {
            errno = error;
            return -1;
        }
    }
}

void DescriptorPressure::folderClosed() { noteClose(folders_); }

bool DescriptorPressure::foldersAtBound() const { return folders_.load() >= folderBound_; }

}  // namespace mp3summary
