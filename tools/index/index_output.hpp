// index_output.hpp -- mp3summary --from-index DB: every line-per-file form from the stored rows,
// without opening a file.
#pragma once

#include "options.hpp"

namespace mp3summary {

// The rows under the PATHs given (each PATH itself, and what the walk found under it), in the
// walk's order, or every row without a PATH. The exit status is the reading's: 0, 1 when a
// stored file had failed, 2 when the index cannot be read, 3 when the output cannot be written.
int runFromIndex(const Options &options);

}  // namespace mp3summary
