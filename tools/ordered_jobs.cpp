// ordered_jobs.cpp -- a small pool of threads that fills a result slot per item.
#include "ordered_jobs.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace mp3summary {

// Runs work on items 0 to count - 1 and hands each result to emit on the calling thread, in index
// order. With several threads, workers claim indexes from a shared counter and file each result in
// its own slot under the mutex, while the calling thread waits for the slots in turn. With one
// thread or at most one item, the calling thread does it all.
void runInOrder(size_t count, unsigned threads, const std::function<FileResult(size_t)> &work,
                const std::function<void(const FileResult &)> &emit,
                const std::function<void(size_t)> &progress) {
    if (threads <= 1 || count <= 1) {
        for (size_t index = 0; index < count; ++index) {
            emit(work(index));
            progress(index + 1);
        }
        return;
    }

    std::vector<std::optional<FileResult>> slots(count);
    std::mutex mutex;
    std::condition_variable filled;
    std::atomic<size_t> next{0};
    size_t done = 0;

    auto worker = [&] {
        // The atomic increment gives an index to one worker only; with count 3, a worker that
        // draws 3 or more leaves.
        for (size_t index = next++; index < count; index = next++) {
            FileResult result = work(index);
            {
                std::lock_guard<std::mutex> lock(mutex);
                slots[index] = std::move(result);
                ++done;
            }
            filled.notify_one();
        }
    };
    std::vector<std::thread> pool;
    const size_t poolSize = std::min<size_t>(threads, count);
    for (size_t k = 0; k < poolSize; ++k) pool.emplace_back(worker);

    for (size_t index = 0; index < count; ++index) {
        FileResult result;
        size_t doneNow = 0;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Wake now and then even while waiting, so the progress line moves.
            while (!slots[index]) {
                filled.wait_for(lock, std::chrono::milliseconds(200));
                doneNow = done;
                if (!slots[index]) {
                    // Workers can file results while progress runs. The slot is checked again
                    // after relocking, so a notification that came meanwhile is not lost.
                    lock.unlock();
                    progress(doneNow);
                    lock.lock();
                }
            }
            result = std::move(*slots[index]);
            slots[index].reset();
            doneNow = done;
        }
        emit(result);
        progress(doneNow);
    }
    for (std::thread &thread : pool) thread.join();
}

}  // namespace mp3summary
