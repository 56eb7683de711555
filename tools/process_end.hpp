// process_end.hpp -- the end of the run without the process's exit handlers.
#pragma once

namespace mp3summary {

// Flushes the standard streams and ends the process with `status` through _exit: the output is
// written by then, and no exit handler can wait on a lock that a thread of the run held.
[[noreturn]] void endProcess(int status);

}  // namespace mp3summary
