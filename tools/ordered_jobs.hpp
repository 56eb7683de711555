// ordered_jobs.hpp -- runs one job per item on N threads and hands the results back in input order.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace mp3summary {

// Items come from `next` on the calling thread, one at a time, so the input
// can be a stream of any length. They are handed to the workers in chunks
// (one item at a time while a worker is idle, so a few slow files still
// spread over all threads);
// `emit` runs on the calling thread in input order. Only a bounded window of
// items is out at once (resultsPerThread × threads), so however slow `emit`
// or an early item is, no more results than that wait for output.
template <typename Item, typename Result>
class OrderedJobs {
public:
    static constexpr size_t kChunkSize = 4;
    static constexpr size_t kResultsPerThread = 16;

    struct Hooks {
        std::function<bool(Item &)> next;              // false at the end of the input
        std::function<bool()> nextMayWait;             // true when `next` may block (a pipe)
        std::function<Result(Item &&)> work;           // on any thread; must not throw
        std::function<void(Result &&)> emit;           // in input order
        std::function<bool()> stopRequested;           // stop taking items; drop those not started
        std::function<void()> beforeWait;              // the calling thread is about to sleep
        std::function<void(size_t done)> progress;     // results made so far
        std::function<std::thread(std::function<void()>)> startThread;  // may throw
        std::function<void(unsigned started)> started;  // how many threads could be started
    };

    struct Report {
        unsigned threadsStarted = 0;  // 0 when the calling thread did all the work
        bool stopped = false;
    };

    OrderedJobs(unsigned threads, Hooks hooks) : threads_(std::max(1u, threads)), hooks_(std::move(hooks)) {
        if (!hooks_.nextMayWait) hooks_.nextMayWait = [] { return false; };
        if (!hooks_.stopRequested) hooks_.stopRequested = [] { return false; };
        if (!hooks_.beforeWait) hooks_.beforeWait = [] {};
        if (!hooks_.progress) hooks_.progress = [](size_t) {};
        if (!hooks_.started) hooks_.started = [](unsigned) {};
        if (!hooks_.startThread) hooks_.startThread = [](std::function<void()> body) { return std::thread(std::move(body)); };
    }

    size_t window() const { return kResultsPerThread * threads_; }

    Report run() {
        Report report;
        if (threads_ > 1) {
            slots_.resize(window());
            for (unsigned k = 0; k < threads_; ++k) {
                try {
                    pool_.push_back(hooks_.startThread([this] { workLoop(); }));
                } catch (const std::system_error &) {
                    break;
                } catch (const std::bad_alloc &) {
                    break;
                }
            }
        }
        report.threadsStarted = static_cast<unsigned>(pool_.size());
        if (threads_ > 1) hooks_.started(report.threadsStarted);
        report.stopped = pool_.empty() ? runHere() : runPool();
        return report;
    }

private:
    enum class State : unsigned char { Empty, Filled, Dropped };
    struct Slot {
        std::optional<Result> result;
        State state = State::Empty;
    };
    struct Job {
        size_t index;
        Item item;
    };
    using Chunk = std::vector<Job>;

    Slot &slot(size_t index) { return slots_[index % slots_.size()]; }

    bool runHere() {
        size_t done = 0;
        for (;;) {
            if (hooks_.stopRequested()) return true;
            Item item;
            if (!hooks_.next(item)) return hooks_.stopRequested();
            hooks_.emit(hooks_.work(std::move(item)));
            hooks_.progress(++done);
        }
    }

    void workLoop() {
        for (;;) {
            Chunk chunk;
            {
                std::unique_lock<std::mutex> lock(queueMutex_);
                ++idleWorkers_;
                workReady_.wait(lock, [this] { return !queue_.empty() || noMoreWork_; });
                --idleWorkers_;
                if (queue_.empty()) return;
                chunk = std::move(queue_.front());
                queue_.pop_front();
            }
            for (Job &job : chunk) {
                if (stopping_.load(std::memory_order_relaxed)) {
                    settle(job.index, std::nullopt);
                } else {
                    settle(job.index, hooks_.work(std::move(job.item)));
                }
            }
        }
    }

    // Files the result (or its absence, for a dropped item) and wakes the
    // calling thread only when it sleeps waiting for exactly this one.
    void settle(size_t index, std::optional<Result> result) {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(resultsMutex_);
            Slot &target = slot(index);
            target.state = result ? State::Filled : State::Dropped;
            target.result = std::move(result);
            if (target.state == State::Filled) ++done_;
            wake = mainWaiting_ && index == emitted_;
        }
        if (wake) resultReady_.notify_one();
    }

    void handOut(Chunk &pending) {
        if (pending.empty()) return;
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            queue_.push_back(std::move(pending));
            wake = idleWorkers_ > 0;
        }
        pending = Chunk();
        pending.reserve(kChunkSize);
        if (wake) workReady_.notify_one();
    }

    // Items handed out but not started are dropped; the workers drop the rest of their chunks.
    void dropWaiting(Chunk &pending) {
        stopping_.store(true, std::memory_order_relaxed);
        std::deque<Chunk> waiting;
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            waiting.swap(queue_);
        }
        waiting.push_back(std::move(pending));
        pending.clear();
        for (const Chunk &chunk : waiting) {
            for (const Job &job : chunk) settle(job.index, std::nullopt);
        }
    }

    void emitReady() {
        for (;;) {
            std::optional<Result> result;
            size_t done = 0;
            {
                std::lock_guard<std::mutex> lock(resultsMutex_);
                Slot &head = slot(emitted_);
                if (head.state == State::Empty) return;
                result = std::move(head.result);
                head.result.reset();
                head.state = State::Empty;
                ++emitted_;
                done = done_;
            }
            if (result) hooks_.emit(std::move(*result));
            hooks_.progress(done);
        }
    }

    void waitForNext() {
        std::unique_lock<std::mutex> lock(resultsMutex_);
        mainWaiting_ = true;
        // Wakes now and then even so, to redraw the progress line and see a stop signal.
        resultReady_.wait_for(lock, std::chrono::milliseconds(100),
                              [this] { return slot(emitted_).state != State::Empty; });
        mainWaiting_ = false;
        const size_t done = done_;
        lock.unlock();
        hooks_.progress(done);
    }

    bool runPool() {
        size_t handedOut = 0;
        bool inputEnded = false;
        bool stopped = false;
        Chunk pending;
        pending.reserve(kChunkSize);
        for (;;) {
            emitReady();
            if (!stopped && hooks_.stopRequested()) {
                stopped = true;
                dropWaiting(pending);
                continue;
            }
            // emitted_ changes on this thread only.
            if (!stopped && !inputEnded && handedOut < emitted_ + slots_.size()) {
                if (!pending.empty() && hooks_.nextMayWait()) handOut(pending);
                Item item;
                if (hooks_.next(item)) {
                    pending.push_back(Job{handedOut++, std::move(item)});
                    // A chunk goes out when full, or at once while a worker has nothing to do.
                    if (pending.size() == kChunkSize || idleWorkers_.load(std::memory_order_relaxed) > 0) {
                        handOut(pending);
                    }
                } else {
                    inputEnded = true;
                    handOut(pending);
                }
                continue;
            }
            if (emitted_ == handedOut && (inputEnded || stopped)) break;
            handOut(pending);
            hooks_.beforeWait();
            waitForNext();
        }
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            noMoreWork_ = true;
        }
        workReady_.notify_all();
        for (std::thread &thread : pool_) thread.join();
        return stopped;
    }

    const unsigned threads_;
    Hooks hooks_;
    std::vector<std::thread> pool_;

    std::mutex queueMutex_;
    std::condition_variable workReady_;
    std::deque<Chunk> queue_;
    std::atomic<unsigned> idleWorkers_{0};  // changed under queueMutex_, peeked without it
    bool noMoreWork_ = false;
    std::atomic<bool> stopping_{false};

    std::mutex resultsMutex_;
    std::condition_variable resultReady_;
    std::vector<Slot> slots_;
    size_t emitted_ = 0;
    size_t done_ = 0;
    bool mainWaiting_ = false;
};

}  // namespace mp3summary
