// field_list.hpp -- the fields that --fields names, and the columns of a table.
#pragma once

#include <string>
#include <vector>

namespace mp3summary {

// "a,,b" -> {"a", "", "b"}: the pieces of a comma-separated option, empty ones kept.
std::vector<std::string> splitAtCommas(const std::string &text);

// "file,status,title" -> {"file", "status", "title"}; false for an empty list or an empty name.
bool parseFieldList(const std::string &text, std::vector<std::string> &fields);

// The columns of --csv and --tsv: `chosen`, or without it file, status, error, the common tags,
// audio.duration and audio.bitrate; then fileBytes, whenever file is a column and fileBytes is
// not, since rows stream and a name that is not UTF-8 may come at any row.
std::vector<std::string> tableColumns(const std::vector<std::string> &chosen);

}  // namespace mp3summary
