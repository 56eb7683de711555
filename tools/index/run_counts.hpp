// run_counts.hpp -- what an --index run did, as its last line on stderr says it.
#pragma once

#include <cstddef>
#include <string>

namespace mp3summary {

struct RunCounts {
    size_t added = 0;
    size_t changed = 0;
    size_t removed = 0;
    size_t unchanged = 0;
    size_t failed = 0;  // read, or looked at, and could not be

    size_t files() const { return added + changed + unchanged + failed; }
};

// "index: 51,072 files: 12 added, 3 changed, 1 removed, 51,056 unchanged, 2 failed"
std::string countsLine(const RunCounts &counts);

}  // namespace mp3summary
