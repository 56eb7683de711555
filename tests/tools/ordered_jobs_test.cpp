// ordered_jobs_test.cpp -- the ordered runner: input order, a bounded window, fewer threads, a stop.
#include "ordered_jobs.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <string>

using namespace mp3summary;

namespace {

// Counts the results alive at once, wherever they wait.
struct Counted {
    static std::atomic<long> alive;
    // The highest value `alive` has reached. It is static, so it carries over between tests until
    // one resets it.
    static std::atomic<long> mostAlive;
    size_t index = 0;
    std::string text;

    // Default-made objects count as well, so an empty slot that a runner keeps adds to the total
    // just as a filled one does.
    Counted() { grew(); }
    Counted(size_t i, std::string t) : index(i), text(std::move(t)) { grew(); }
    // The source stays counted until its own destructor runs, so each move briefly raises the
    // total by one. Declaring the moves also removes the copies: a runner that copied a result
    // would not compile.
    Counted(Counted &&other) noexcept : index(other.index), text(std::move(other.text)) { grew(); }
    // Both objects exist before and after an assignment, so the count stays as it is.
    Counted &operator=(Counted &&other) noexcept {
        index = other.index;
        text = std::move(other.text);
        return *this;
    }
    ~Counted() { --alive; }
    // Raises the peak without a lock. When the exchange fails, `most` is reloaded and the test
    // repeated: with `now` 7 and `most` 5, if another thread stores 6 first, the exchange fails,
    // `most` becomes 6 and the next try stores 7. The loop also ends once another thread has
    // recorded a peak at least as high.
    static void grew() {
        const long now = ++alive;
        long most = mostAlive.load();
        while (now > most && !mostAlive.compare_exchange_weak(most, now)) {
        }
    }
};
std::atomic<long> Counted::alive{0};
std::atomic<long> Counted::mostAlive{0};

using Jobs = OrderedJobs<size_t, Counted>;

// Hooks that hand out 0 to `count` - 1 and record what is emitted. `nextItem` and `emitted` are
// held by reference, so they must outlive the run. Neither has a lock, so `next` and `emit` must
// not be called from two threads at once.
Jobs::Hooks countingHooks(size_t count, size_t &nextItem, std::vector<size_t> &emitted) {
    Jobs::Hooks hooks;
    hooks.next = [&nextItem, count](size_t &item) {
        // `nextItem` stays at `count`, so asking again after the end still gives false.
        if (nextItem == count) return false;
        item = nextItem++;
        return true;
    };
    hooks.work = [](size_t &&item) { return Counted(item, "result " + std::to_string(item)); };
    hooks.emit = [&emitted](Counted &&result) {
        // The text was made from the index in `work`, so a result whose parts came from two
        // different items fails here.
        EXPECT_EQ(result.text, "result " + std::to_string(result.index));
        emitted.push_back(result.index);
    };
    return hooks;
}

std::vector<size_t> upTo(size_t count) {
    std::vector<size_t> all(count);
    for (size_t index = 0; index < count; ++index) all[index] = index;
    return all;
}

TEST(OrderedJobs, ResultsComeInInputOrderForEveryThreadCount) {
    for (unsigned threads : {1u, 2u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        size_t nextItem = 0;
        std::vector<size_t> emitted;
        Jobs::Hooks hooks = countingHooks(1000, nextItem, emitted);
        // Uneven work, so later items often finish first.
        hooks.work = [](size_t &&item) {
            std::string text = "result " + std::to_string(item);
            volatile unsigned spin = 0;
            // The spin length jumps about: 0 turns for item 0, 2919 for item 1, 838 for item 2
            // (15838 % 5000), so item 2 tends to overtake item 1. `volatile` keeps the loop from
            // being optimised away.
            for (unsigned k = 0; k < (item * 7919) % 5000; ++k) spin = spin + k;
            return Counted(item, text);
        };
        const Jobs::Report report = Jobs(threads, hooks).run();
        EXPECT_EQ(emitted, upTo(1000));
        // Asking for one thread must report none started; from two upwards the number started
        // equals the number asked for.
        EXPECT_EQ(report.threadsStarted, threads > 1 ? threads : 0u);
        EXPECT_FALSE(report.stopped);
    }
}

// The first item is held back until every item of the window has started; an
// unbounded runner would meanwhile finish, and keep, every other result.
TEST(OrderedJobs, NoMoreResultsWaitThanTheWindowWhileAnEarlyItemIsSlow) {
    constexpr unsigned kThreads = 4;
    constexpr size_t kCount = 20000;
    size_t nextItem = 0;
    std::vector<size_t> emitted;
    Jobs::Hooks hooks = countingHooks(kCount, nextItem, emitted);
    std::mutex mutex;
    std::condition_variable moved;
    size_t started = 0;
    // A runner with empty hooks is built just to ask for its window and is never run, because
    // `work` below needs the number before the real runner exists.
    const size_t window = Jobs(kThreads, Jobs::Hooks()).window();
    hooks.work = [&](size_t &&item) {
        std::unique_lock<std::mutex> lock(mutex);
        ++started;
        moved.notify_all();
        if (item == 0) {
            // Waiting releases the mutex, so other workers can raise `started`. Item 0 has already
            // counted itself, so it waits for window - 1 more. The time limit turns a window that
            // never fills into a failure instead of a hang.
            EXPECT_TRUE(moved.wait_for(lock, std::chrono::seconds(60), [&] { return started >= window; }))
                << "the window never filled";
        }
        return Counted(item, "result " + std::to_string(item));
    };
    // Starts the peak from what is alive now, so that results from earlier tests do not count
    // towards this one.
    Counted::mostAlive = Counted::alive.load();
    const long before = Counted::alive.load();
    Jobs(kThreads, hooks).run();
    EXPECT_EQ(emitted, upTo(kCount));
    // The window, plus one being emitted and one moved-from temporary per thread.
    EXPECT_LE(Counted::mostAlive.load() - before, static_cast<long>(window + 1 + 2 * kThreads));
}

// A thread start that fails after N, as std::thread does (no thread) or for want of memory.
TEST(OrderedJobs, FewerThreadsThanAskedStillDoAllTheWork) {
    const std::function<void()> failures[] = {
        [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
        [] { throw std::bad_alloc(); },
    };
    for (const std::function<void()> &fail : failures) {
        // With 0 allowed the very first start fails, and the calling thread has to do all 500
        // items alone.
        for (unsigned allowed : {0u, 1u, 3u}) {
            SCOPED_TRACE(allowed);
            size_t nextItem = 0;
            std::vector<size_t> emitted;
            Jobs::Hooks hooks = countingHooks(500, nextItem, emitted);
            unsigned made = 0;
            hooks.startThread = [&](std::function<void()> body) {
                // `made` does not rise on a failure, so a further attempt would fail again rather
                // than slip through.
                if (made == allowed) fail();
                ++made;
                return std::thread(std::move(body));
            };
            std::vector<unsigned> told;
            hooks.started = [&](unsigned count) { told.push_back(count); };
            const Jobs::Report report = Jobs(8, hooks).run();
            EXPECT_EQ(report.threadsStarted, allowed);
            // Comparing the whole list checks two things: `started` is called exactly once, even
            // for zero threads, and with the number really running.
            EXPECT_EQ(told, std::vector<unsigned>{allowed});
            EXPECT_EQ(emitted, upTo(500));
        }
    }
}

// Memory running out on the calling thread (in `next` or `emit`) comes out of run() only once
// every thread started has ended: none is dropped while it runs.
TEST(OrderedJobs, AHookThrowingOnTheCallingThreadLeavesOnlyAfterEveryThreadEnded) {
    for (const bool inEmit : {false, true}) {
        SCOPED_TRACE(inEmit ? "emit" : "next");
        size_t nextItem = 0;
        std::vector<size_t> emitted;
        Jobs::Hooks hooks = countingHooks(100000, nextItem, emitted);
        std::atomic<unsigned> running{0};
        unsigned started = 0;
        hooks.startThread = [&](std::function<void()> body) {
            ++started;
            // Counted before the thread exists, so there is no moment when a body runs uncounted.
            // The wrapper counts down only after `body` returns, which is why zero after run()
            // means that every body had ended.
            ++running;
            return std::thread([&running, body = std::move(body)] {
                body();
                --running;
            });
        };
        // The original hook is copied out and captured by value. A wrapper that called
        // `hooks.next` by reference would call itself without end.
        const auto next = hooks.next;
        hooks.next = [&, next](size_t &item) {
            // Throws once items 0 to 299 have been handed out, while the threads still have work
            // in hand.
            if (!inEmit && nextItem == 300) throw std::bad_alloc();
            return next(item);
        };
        const auto emit = hooks.emit;
        hooks.emit = [&, emit](Counted &&result) {
            // Throws before the result is recorded, so exactly 200 results have been emitted by
            // then.
            if (inEmit && emitted.size() == 200) throw std::bad_alloc();
            emit(std::move(result));
        };
        Jobs jobs(4, hooks);
        EXPECT_THROW(jobs.run(), std::bad_alloc);
        EXPECT_EQ(started, 4u);
        EXPECT_EQ(running.load(), 0u) << "a thread still ran when run() gave up";
    }
}

TEST(OrderedJobs, AStopTakesNoMoreItemsAndEmitsEveryResultMadeInOrder) {
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        size_t nextItem = 0;
        std::vector<size_t> emitted;
        Jobs::Hooks hooks = countingHooks(100000, nextItem, emitted);
        // Atomic because `work` runs on several threads; it counts the results made, for
        // comparison with those emitted.
        std::atomic<size_t> worked{0};
        hooks.work = [&](size_t &&item) {
            ++worked;
            return Counted(item, "result " + std::to_string(item));
        };
        // Reads `emitted` without a lock, which is sound only when it is called on the thread that
        // emits.
        hooks.stopRequested = [&] { return emitted.size() >= 50; };
        const Jobs::Report report = Jobs(threads, hooks).run();
        EXPECT_TRUE(report.stopped);
        EXPECT_GE(emitted.size(), 50u);
        EXPECT_EQ(emitted.size(), worked.load()) << "a finished result was not emitted";
        // Items taken are bounded by the 50 emitted before the stop, a full window in flight and
        // one more.
        EXPECT_LE(nextItem, 50 + Jobs(threads, Jobs::Hooks()).window() + 1);
        // Strictly rising numbers rule out a repeated result as well as a swapped one.
        for (size_t index = 1; index < emitted.size(); ++index) EXPECT_LT(emitted[index - 1], emitted[index]);
    }
}

}  // namespace
