// file_report.hpp -- one file through libmp3summary, made into the tool's output.
#pragma once

#include <string>

#include "file_summary.hpp"
#include "mp3summary.hpp"
#include "output_form.hpp"

namespace mp3summary {

// Reads the open file `fd` (not closed here), shown as `path`, and makes its text in `form`: the
// JSON object, the table's row or the template's line with a newline, or the person-readable
// block (the common keys or the fields chosen, or the reader's own summary) when the file was
// read.
// With `picturesFolder` open (not -1), its pictures are saved there too; a picture that cannot
// be saved makes the file's error.
FileResult reportFile(int fd, const std::string &path, const mp3s::Options &options, const OutputForm &form,
                      int picturesFolder = -1);

// A path that could not even be opened for reading, in the chosen form.
FileResult failedItem(const std::string &path, const std::string &error, const OutputForm &form);

}  // namespace mp3summary
