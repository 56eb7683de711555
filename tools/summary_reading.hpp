// summary_reading.hpp -- one file through the reader: open, bind, request, copy, release, free.
#pragma once

#include <string>

#include "file_summary.hpp"
#include "mp3reader.h"

namespace mp3summary {

// Texts are copied as the reader hands them over, before any decoding.
FileResult readSummary(const ReaderInterface &reader, const std::string &path);

}  // namespace mp3summary
