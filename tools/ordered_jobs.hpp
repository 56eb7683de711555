// ordered_jobs.hpp -- runs one job per item on N threads and hands the results back in input order.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace mp3summary {

// Items come from `next` on the calling thread, one at a time, so the input
// can be a stream of any length; `emit` runs on the calling thread in input
// order. Only a window of items (resultsPerThread × threads) is out at once,
// so however slow `emit` or an early item is, no more results than that wait
// for output.
//
// Work is handed out in batches, so that no thread waits more than once a
// batch. The workers take items from the window with one atomic step each, and
// sleep only when it is empty; sleeping workers are woken once per batch of
// items put in (and for all that is left when the input ends or stalls), not
// per item. The calling thread, when the result it must emit next is not
// ready, sleeps until the results of half the window from there are made (a
// batch at least, and no more than were put in), and is woken only by the
// thread that makes the last of them.
template <typename Item, typename Result>
class OrderedJobs {
public:
    static constexpr size_t kBatchSize = 8;
    static constexpr size_t kResultsPerThread = 16;

    struct Hooks {
        std::function<bool(Item &)> next;              // false at the end of the input
        std::function<bool()> nextMayWait;             // true when `next` may block (a pipe)
        std::function<Result(Item &&)> work;           // on any thread; must not throw
        std::function<void(Result &&)> emit;           // in input order
        std::function<bool()> stopRequested;           // stop taking items; drop those not started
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
        if (!hooks_.progress) hooks_.progress = [](size_t) {};
        if (!hooks_.started) hooks_.started = [](unsigned) {};
        if (!hooks_.startThread) {
            hooks_.startThread = [](std::function<void()> body) { return std::thread(std::move(body)); };
        }
    }

    // Threads still running (after a hook threw on the calling thread) are stopped and joined.
    ~OrderedJobs() { finishWorkers(); }
    OrderedJobs(const OrderedJobs &) = delete;
    OrderedJobs &operator=(const OrderedJobs &) = delete;

    size_t window() const { return kResultsPerThread * threads_; }

    // For `next` on the calling thread, before it waits on something that the items already put
    // in will free: the workers sleeping are woken for them.
    void wakeForWaitingItems() { wakeWorkers(unclaimed()); }

    // What the hooks throw on the calling thread comes out of here, once every thread started
    // has been joined.
    Report run() {
        Report report;
        if (threads_ > 1) {
            startThreads();
            hooks_.started(static_cast<unsigned>(pool_.size()));
        }
        report.threadsStarted = static_cast<unsigned>(pool_.size());
        try {
            report.stopped = pool_.empty() ? runHere() : runPool();
        } catch (...) {
            finishWorkers();
            throw;
        }
        return report;
    }

private:
    enum class State : unsigned char { Empty, Filled, Dropped };
    // Written by the worker that made the result, then handed over by `state`; read and
    // emptied by the calling thread, which alone puts in the item that uses it next.
    struct Slot {
        std::optional<Result> result;
        std::atomic<State> state{State::Empty};
    };

    // Everything a thread needs is made before the first starts, so that no failure after it
    // can drop a running thread; with no memory for the window, the calling thread works alone.
    void startThreads() {
        try {
            pool_.reserve(threads_);
            jobs_.resize(window());
            slots_.reset(new Slot[window()]);
        } catch (const std::bad_alloc &) {
            pool_ = std::vector<std::thread>();
            jobs_ = std::vector<std::optional<Item>>();
            slots_.reset();
            return;
        }
        for (unsigned k = 0; k < threads_; ++k) {
            try {
                // Within the reserved capacity, so adding the thread cannot fail.
                pool_.push_back(hooks_.startThread([this] { workLoop(); }));
            } catch (const std::system_error &) {
                break;
            } catch (const std::bad_alloc &) {
                break;
            }
        }
    }

    void finishWorkers() noexcept {
        if (pool_.empty()) return;
        stopping_.store(true);
        {
            std::lock_guard<std::mutex> lock(sleepMutex_);
            noMoreWork_ = true;
        }
        workReady_.notify_all();
        for (std::thread &thread : pool_) {
            if (thread.joinable()) thread.join();
        }
        pool_.clear();
    }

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

    // Claims never pass what was published, so loading the claims first keeps this from wrapping.
    size_t unclaimed() const {
        const size_t claimed = claimed_.load();
        return published_.load() - claimed;
    }

    // Takes the oldest item not yet taken, if any.
    bool claim(size_t &index) {
        size_t current = claimed_.load();
        while (current < published_.load()) {
            if (claimed_.compare_exchange_weak(current, current + 1)) {
                index = current;
                return true;
            }
        }
        return false;
    }

    void wakeWorkers(size_t count) {
        const unsigned idle = idleWorkers_.load();
        if (idle == 0 || count == 0) return;
        // Taking the lock orders this wake-up after a worker's last look at the window.
        { std::lock_guard<std::mutex> lock(sleepMutex_); }
        if (count >= idle) {
            workReady_.notify_all();
        } else {
            for (size_t k = 0; k < count; ++k) workReady_.notify_one();
        }
    }

    void workLoop() {
        for (;;) {
            size_t index = 0;
            if (claim(index)) {
                Item item = std::move(*jobs_[index % jobs_.size()]);
                jobs_[index % jobs_.size()].reset();
                // More than this thread's share is waiting: a sleeping thread takes some.
                if (unclaimed() >= kBatchSize) wakeWorkers(1);
                if (stopping_.load()) {
                    settle(index, std::nullopt);
                } else {
                    settle(index, hooks_.work(std::move(item)));
                }
                continue;
            }
            std::unique_lock<std::mutex> lock(sleepMutex_);
            ++idleWorkers_;
            workReady_.wait(lock, [this] { return noMoreWork_ || unclaimed() > 0; });
            --idleWorkers_;
            if (noMoreWork_ && unclaimed() == 0) return;
        }
    }

    Slot &slot(size_t index) { return slots_[index % jobs_.size()]; }

    // Files the result (or its absence, for a dropped item) and wakes the
    // calling thread only when it sleeps waiting for exactly this one.
    void settle(size_t index, std::optional<Result> result) {
        Slot &target = slot(index);
        const State state = result ? State::Filled : State::Dropped;
        target.result = std::move(result);
        if (state == State::Filled) done_.fetch_add(1, std::memory_order_relaxed);
        target.state.store(state);
        // Pairs with waitForNext: it raises the flag before it looks at the slot, this looks
        // at the flag after filling the slot, so one of the two sees the other.
        if (mainWaiting_.load() && waitingFor_.load() == index) {
            { std::lock_guard<std::mutex> lock(resultsMutex_); }
            resultReady_.notify_one();
        }
    }

    // Items put in but not started are dropped; the workers drop what they take from now on.
    void dropWaiting() {
        stopping_.store(true);
        for (size_t index = 0; claim(index);) {
            jobs_[index % jobs_.size()].reset();
            settle(index, std::nullopt);
        }
    }

    void emitReady() {
        for (;;) {
            Slot &head = slot(emitted_);
            if (head.state.load(std::memory_order_acquire) == State::Empty) return;
            std::optional<Result> result = std::move(head.result);
            head.result.reset();
            head.state.store(State::Empty, std::memory_order_release);
            ++emitted_;
            if (result) hooks_.emit(std::move(*result));
            hooks_.progress(done_.load(std::memory_order_relaxed));
        }
    }

    // Waits for half the window from the next result to emit (a batch at least, and no more
    // than what was put in): woken once for all of them rather than once for each, while the
    // other half keeps the workers busy. The one waited for is the last not yet made, so a
    // wait is never for one already there.
    void waitForNext() {
        const size_t wanted = std::max(kBatchSize, window() / 2);
        size_t last = emitted_ + std::min(wanted, published_.load() - emitted_) - 1;
        while (last > emitted_ && slot(last).state.load() != State::Empty) --last;
        std::unique_lock<std::mutex> lock(resultsMutex_);
        waitingFor_.store(last);
        mainWaiting_.store(true);
        // Wakes now and then even so, to redraw the progress line and see a stop signal.
        resultReady_.wait_for(lock, std::chrono::milliseconds(100),
                              [this, last] { return slot(last).state.load() != State::Empty; });
        mainWaiting_.store(false);
        lock.unlock();
        hooks_.progress(done_.load(std::memory_order_relaxed));
    }

    bool runPool() {
        size_t putIn = 0;
        size_t lastWake = 0;
        bool inputEnded = false;
        bool stopped = false;
        for (;;) {
            emitReady();
            if (!stopped && hooks_.stopRequested()) {
                stopped = true;
                dropWaiting();
                continue;
            }
            // emitted_ changes on this thread only; a slot is free once its last item was emitted.
            if (!stopped && !inputEnded && putIn < emitted_ + jobs_.size()) {
                if (hooks_.nextMayWait()) wakeWorkers(unclaimed());
                Item item;
                if (hooks_.next(item)) {
                    jobs_[putIn % jobs_.size()] = std::move(item);
                    published_.store(++putIn);
                    if (putIn - lastWake >= kBatchSize) {
                        wakeWorkers(1);
                        lastWake = putIn;
                    }
                } else {
                    inputEnded = true;
                    wakeWorkers(unclaimed());
                }
                continue;
            }
            if (emitted_ == putIn && (inputEnded || stopped)) break;
            wakeWorkers(unclaimed());
            waitForNext();
        }
        // Every item was emitted, so the workers find nothing left to drop.
        finishWorkers();
        return stopped;
    }

    const unsigned threads_;
    Hooks hooks_;
    std::vector<std::thread> pool_;

    // Item i waits in jobs_[i % window] from when it is published until a worker claims it.
    std::vector<std::optional<Item>> jobs_;
    std::atomic<size_t> published_{0};
    std::atomic<size_t> claimed_{0};
    std::atomic<bool> stopping_{false};
    std::mutex sleepMutex_;
    std::condition_variable workReady_;
    std::atomic<unsigned> idleWorkers_{0};
    bool noMoreWork_ = false;  // under sleepMutex_

    std::unique_ptr<Slot[]> slots_;  // one per item of the window
    size_t emitted_ = 0;             // the calling thread's alone
    std::atomic<size_t> done_{0};
    std::mutex resultsMutex_;        // only for the calling thread's sleep
    std::condition_variable resultReady_;
    std::atomic<bool> mainWaiting_{false};
    std::atomic<size_t> waitingFor_{0};
};

}  // namespace mp3summary
