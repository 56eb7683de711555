// failing_allocator.cpp -- malloc, calloc, realloc, free and operator new defined by the test
// program itself, over the allocator found next (glibc's, or the address sanitizer's), so that
// every library's allocations pass through here.
#include "failing_allocator.hpp"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__clang__) && defined(__has_feature)
#if __has_feature(address_sanitizer)
// clang links its sanitizer runtime into the program, where these names are already taken.
#define MP3FAIL_UNAVAILABLE 1
#endif
#endif

namespace mp3fail {

#ifdef MP3FAIL_UNAVAILABLE

// Tells callers that `arm` does nothing in this build and that the 0 from `disarm` is no real
// count.
bool available() { return false; }
void arm(size_t, Form) {}
size_t disarm() { return 0; }

#else

namespace {

// Kept per thread, so only allocations of the thread that called `arm` are counted or refused.
struct ThreadState {
    bool armed;
    bool persistent;
    // Counted from 1, because `failsNow` raises `seen` before it compares: 1 refuses the very next
    // allocation.
    size_t failAt;
    size_t seen;
};

// Constant-initialised and trivially destructible: no allocation, nothing registered.
thread_local ThreadState state{};

}  // namespace

bool available() { return true; }

void arm(size_t n, Form form) {
    state.seen = 0;
    state.failAt = n;
    state.persistent = form == Form::Persistent;
    state.armed = true;
}

// Returns the attempts since `arm`, refused ones included. A caller can use that count to learn
// how many points of failure a run has.
size_t disarm() {
    state.armed = false;
    return state.seen;
}

namespace {

using MallocFunction = void *(*)(size_t);
using CallocFunction = void *(*)(size_t, size_t);
using ReallocFunction = void *(*)(void *, size_t);
using FreeFunction = void (*)(void *);

std::atomic<MallocFunction> nextMalloc{nullptr};
std::atomic<CallocFunction> nextCalloc{nullptr};
std::atomic<ReallocFunction> nextRealloc{nullptr};
std::atomic<FreeFunction> nextFree{nullptr};

// dlsym may allocate while the functions are looked up; it gets this memory, never freed.
alignas(16) char bootstrap[16 * 1024];
std::atomic<size_t> bootstrapUsed{0};
// Per thread, so that only the thread inside `dlsym` is served from the bootstrap memory.
thread_local bool resolving = false;

bool inBootstrap(const void *pointer) {
    const char *byte = static_cast<const char *>(pointer);
    return byte >= bootstrap && byte < bootstrap + sizeof bootstrap;
}

void *bootstrapAllocate(size_t size) {
    // Rounding up to a multiple of 16 keeps every block aligned like the array itself: 20 bytes
    // take 32.
    const size_t rounded = (size + 15) & ~static_cast<size_t>(15);
    const size_t at = bootstrapUsed.fetch_add(rounded);
    if (at + rounded > sizeof bootstrap) return nullptr;
    return bootstrap + at;  // static memory: already zero
}

void resolve() {
    // `nextFree` is stored last with release and read here with acquire, so a thread that sees it
    // set also sees the other three. Storing it earlier would let another thread call a null
    // pointer.
    if (nextFree.load(std::memory_order_acquire) != nullptr) return;
    // Without this flag an allocation made by `dlsym` would enter `resolve` again and recurse.
    resolving = true;
    nextMalloc.store(reinterpret_cast<MallocFunction>(dlsym(RTLD_NEXT, "malloc")));
    nextCalloc.store(reinterpret_cast<CallocFunction>(dlsym(RTLD_NEXT, "calloc")));
    nextRealloc.store(reinterpret_cast<ReallocFunction>(dlsym(RTLD_NEXT, "realloc")));
    nextFree.store(reinterpret_cast<FreeFunction>(dlsym(RTLD_NEXT, "free")), std::memory_order_release);
    resolving = false;
}

bool failsNow() {
    if (!state.armed) return false;
    ++state.seen;
    // With `failAt` 3, the first two attempts pass and the third fails; the fourth passes again
    // unless the form is persistent.
    return state.persistent ? state.seen >= state.failAt : state.seen == state.failAt;
}

void *refused() {
    errno = ENOMEM;
    return nullptr;
}

void *allocate(size_t size) {
    if (failsNow()) return refused();
    if (resolving) return bootstrapAllocate(size);
    resolve();
    return nextMalloc.load()(size);
}

}  // namespace

#endif  // MP3FAIL_UNAVAILABLE

}  // namespace mp3fail

#ifndef MP3FAIL_UNAVAILABLE

using namespace mp3fail;

extern "C" void *malloc(size_t size) { return allocate(size); }

extern "C" void *calloc(size_t count, size_t size) {
    if (failsNow()) return refused();
    if (resolving) return bootstrapAllocate(count * size);
    resolve();
    return nextCalloc.load()(count, size);
}

extern "C" void *realloc(void *pointer, size_t size) {
    // The next allocator does not know bootstrap blocks, so their contents are copied into a new
    // block.
    if (pointer != nullptr && inBootstrap(pointer)) {
        void *moved = allocate(size);
        if (moved != nullptr) {
            // The block's old size is not recorded, so the copy is bounded by the end of the array
            // instead.
            const size_t left = static_cast<size_t>(bootstrap + sizeof bootstrap - static_cast<char *>(pointer));
            std::memcpy(moved, pointer, size < left ? size : left);
        }
        return moved;
    }
    if (failsNow()) return refused();
    resolve();
    return nextRealloc.load()(pointer, size);
}

extern "C" void free(void *pointer) {
    // Bootstrap memory must not reach the next `free`, which never handed it out.
    if (pointer == nullptr || inBootstrap(pointer)) return;
    resolve();
    nextFree.load()(pointer);
}

// The sanitizer's operator new would not go through malloc; these do, in every build.
void *operator new(size_t size) {
    for (;;) {
        // `malloc(0)` may return null, which would look like a failure here, so one byte is
        // requested.
        if (void *pointer = std::malloc(size != 0 ? size : 1)) return pointer;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        // The handler may release memory, so the loop tries again; each retry counts as a further
        // attempt.
        handler();
    }
}
void *operator new[](size_t size) { return operator new(size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept {
    // An exception leaving a `noexcept` function would end the program, so it becomes null here.
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](size_t size, const std::nothrow_t &) noexcept {
    return operator new(size, std::nothrow);
}
// Every form of delete ends in `free`, to match the `malloc` behind every form of new above.
void operator delete(void *pointer) noexcept { std::free(pointer); }
void operator delete[](void *pointer) noexcept { std::free(pointer); }
void operator delete(void *pointer, size_t) noexcept { std::free(pointer); }
void operator delete[](void *pointer, size_t) noexcept { std::free(pointer); }
void operator delete(void *pointer, const std::nothrow_t &) noexcept { std::free(pointer); }
void operator delete[](void *pointer, const std::nothrow_t &) noexcept { std::free(pointer); }

#endif  // MP3FAIL_UNAVAILABLE
