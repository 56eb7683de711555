// memory_exhaustion.hpp -- running out of memory outside a file's reading ends the run as ls does:
// "memory exhausted" and exit status 2, never an abort.
#pragma once

namespace mp3summary {

constexpr int kMemoryExhausted = 2;

// Runs `body` (the whole tool: arguments, set-up, the run); a std::bad_alloc that comes out of
// it, or reaches std::terminate through a path that may not throw, gives the message and
// kMemoryExhausted. The results already made were written by then.
int runUnlessMemoryRunsOut(int (*body)(int, char **), int argc, char **argv);

}  // namespace mp3summary
