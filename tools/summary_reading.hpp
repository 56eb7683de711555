// summary_reading.hpp -- one file through the reader: open, bind, request, copy, release, free.
#pragma once

#include <cstdint>
#include <string>

#include "file_summary.hpp"
#include "mp3reader.h"

namespace mp3summary {

// `fd` is an open regular file of `size` bytes, not closed here. Texts are
// copied as the reader hands them over, before any decoding.
FileResult readSummary(const ReaderInterface &reader, int fd, int64_t size, const std::string &path);

}  // namespace mp3summary
