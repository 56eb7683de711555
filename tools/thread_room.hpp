// thread_room.hpp -- the stacks of the reading threads, and how many of them the memory allows.
#pragma once

#include <cstdint>

namespace mp3summary {

// A file's reading needs some tens of KiB of stack (its head and tail buffers, the decoders):
// this leaves it ample room, where the default would reserve 8 MiB a thread.
constexpr uint64_t kWorkerStackBytes = 512 * 1024;

// Threads started from now on get stacks of kWorkerStackBytes.
void useWorkerStacks();

// `asked`, or fewer when the limits on the address space and on data (RLIMIT_AS, RLIMIT_DATA)
// leave no room for more: each thread's stack and the memory a small file takes, in half of
// the space. At least 1.
unsigned threadsMemoryAllows(unsigned asked);

}  // namespace mp3summary
