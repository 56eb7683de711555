// thread_room.cpp -- pthread's default stack size set once, and the limits that bound the threads.
#include "thread_room.hpp"

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>

namespace mp3summary {

namespace {

// What one thread takes beside its stack: a small tag read whole, its result and its output.
constexpr uint64_t kWorkingBytes = 3u << 20;

uint64_t tightestLimit() {
    uint64_t tightest = UINT64_MAX;
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            tightest = std::min<uint64_t>(tightest, limit.rlim_cur);
        }
    }
    return tightest;
}

}  // namespace

void useWorkerStacks() {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return;
    if (::pthread_attr_setstacksize(&attributes, kWorkerStackBytes) == 0) {
        ::pthread_setattr_default_np(&attributes);
    }
    ::pthread_attr_destroy(&attributes);
}

unsigned threadsMemoryAllows(unsigned asked) {
    const uint64_t limit = tightestLimit();
    if (limit == UINT64_MAX) return asked;
    // Half for the threads; the other half for the process, its allocator's arenas and the
    // large tags, which the tag budget bounds on its own.
    const uint64_t room = limit / 2 / (kWorkerStackBytes + kWorkingBytes);
    return static_cast<unsigned>(std::clamp<uint64_t>(room, 1, asked));
}

}  // namespace mp3summary
