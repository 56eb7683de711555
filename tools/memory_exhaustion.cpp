// memory_exhaustion.cpp -- the last word when memory runs out: written without allocating.
#include "memory_exhaustion.hpp"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <new>

namespace mp3summary {

namespace {

constexpr char kMessage[] = "mp3summary: memory exhausted\n";

void sayMemoryExhausted() {
    const ssize_t ignored = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    (void)ignored;
}

std::terminate_handler previousHandler = nullptr;

// Reached when a std::bad_alloc meets a function that may not throw (a destructor, a thread's
// body): nothing can be unwound any more, so the process ends here.
[[noreturn]] void onTerminate() {
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc &) {
            sayMemoryExhausted();
            ::_exit(kMemoryExhausted);
        } catch (...) {
        }
    }
    if (previousHandler != nullptr) previousHandler();
    std::abort();
}

}  // namespace

int runUnlessMemoryRunsOut(int (*body)(int, char **), int argc, char **argv) {
    previousHandler = std::set_terminate(onTerminate);
    try {
        return body(argc, argv);
    } catch (const std::bad_alloc &) {
        sayMemoryExhausted();
        return kMemoryExhausted;
    }
}

}  // namespace mp3summary
