// index_run.hpp -- mp3summary --index DB: the collection's files into a SQLite index, reading only
// the files that are new or changed since the last run.
#pragma once

#include "options.hpp"

namespace mp3summary {

// The exit status: 0 when every file was indexed, 1 when some could not be read, 2 when the
// index was refused or is busy, 3 when it could not be written, 128 + N when stopped by signal N.
int runIndex(const Options &options);

}  // namespace mp3summary
