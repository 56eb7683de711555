// ordered_jobs.hpp -- runs one job per item on N threads and hands the results back in input order.
#pragma once

#include <cstddef>
#include <functional>

#include "file_summary.hpp"

namespace mp3summary {

// `work(index)` runs on up to `threads` threads at once; `emit` and
// `progress(done)` run on the calling thread only, `emit` in index order.
void runInOrder(size_t count, unsigned threads, const std::function<FileResult(size_t)> &work,
                const std::function<void(const FileResult &)> &emit,
                const std::function<void(size_t)> &progress);

}  // namespace mp3summary
