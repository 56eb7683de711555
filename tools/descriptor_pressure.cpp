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

void DescriptorPressure::waitForClose(std::unique_lock<std::mutex> &lock, uint64_t seen, size_t held) {
    ++waiting_;
    heldByWaiting_ += held;
    // The timeout only bounds a wait whose wake-up was lost; the condition is checked again.
    closed_.wait_for(lock, std::chrono::milliseconds(100), [&] { return closes_.load() != seen; });
    heldByWaiting_ -= held;
    --waiting_;
}

void DescriptorPressure::noteClose(std::atomic<size_t> &count) {
    size_t current = count.load();
    while (current > 0 && !count.compare_exchange_weak(current, current - 1)) {
    }
    // Pairs with waitForClose: it counts itself waiting before it looks at the closes, this
    // counts the close before it looks for waiters, so one of the two sees the other.
    closes_.fetch_add(1);
    if (waiting_.load() > 0) {
        { std::lock_guard<std::mutex> lock(mutex_); }
        closed_.notify_all();
    }
}

int DescriptorPressure::openFile(const std::function<int()> &attempt, size_t heldByCaller) {
    for (;;) {
        const uint64_t seen = closes_.load();
        const int fd = attempt();
        if (fd >= 0) {
            files_.fetch_add(1);
            return fd;
        }
        const int error = errno;
        // A descriptor closed since the attempt began: try again at once.
        if (outOfDescriptors(error) && closes_.load() != seen) continue;
        std::unique_lock<std::mutex> lock(mutex_);
        // Only a file held by a caller not waiting here is sure to close: folders wait for the
        // readers themselves.
        if (!outOfDescriptors(error) || files_.load() <= heldByCaller + heldByWaiting_) {
            // Unless one closed meanwhile, after all.
            if (outOfDescriptors(error) && closes_.load() != seen) continue;
            errno = error;
            return -1;
        }
        if (closes_.load() == seen) waitForClose(lock, seen, heldByCaller);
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
        if (closes_ == seen) waitForClose(lock, seen, 0);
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
        if (outOfDescriptors(error) && closes_.load() != seen) continue;
        if (!outOfDescriptors(error) || (files_.load() == 0 && folders_.load() <= heldByWalk)) {
            errno = error;
            return -1;
        }
        wakeReaders(lock);
        if (closes_ == seen) waitForClose(lock, seen, 0);
    }
}

void DescriptorPressure::folderClosed() { noteClose(folders_); }

bool DescriptorPressure::foldersAtBound() const { return folders_.load() >= folderBound_; }

}  // namespace mp3summary
