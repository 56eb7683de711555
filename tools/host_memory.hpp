// host_memory.hpp -- the tool's HostServices: the reader's memory comes from the C allocator.
#pragma once

#include "mp3reader.h"

namespace mp3summary {

// A table whose slots call malloc, calloc, realloc and free; it keeps no state,
// so one table may serve any number of contexts and threads.
HostServices cAllocatorServices();

}  // namespace mp3summary
