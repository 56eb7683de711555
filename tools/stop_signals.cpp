// stop_signals.cpp -- the handler only records the signal; the run looks at it between files.
#include "stop_signals.hpp"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <utility>

namespace mp3summary {

namespace {

// Turns SIGINT and SIGTERM into a number that the run polls through stopSignal. The handler stores
// the first signal and lets a second one end the process, while threads started here have both
// signals blocked.
std::atomic<int> receivedSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free flag");

void onStopSignal(int signalNumber) {
    int none = 0;
    // The exchange succeeds only while the value is 0, so the first number is kept. A second
    // signal is blocked while its handler runs, so the raised one takes default action when the
    // handler returns.
    if (!receivedSignal.compare_exchange_strong(none, signalNumber)) {
        // The second one: the person wants out now.
        ::signal(signalNumber, SIG_DFL);
        ::raise(signalNumber);
    }
}

sigset_t stopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

void installStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

int stopSignal() { return receivedSignal.load(std::memory_order_relaxed); }

std::thread startThreadWithoutStopSignals(std::function<void()> body) {
    const sigset_t blocked = stopSet();
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    // A new thread inherits its creator's mask; the destructor restores the caller's mask after
    // the thread is created or its constructor throws.
    struct Restore {
        sigset_t mask;
        ~Restore() { ::pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
    } restore{previous};
    return std::thread(std::move(body));
}

}  // namespace mp3summary
