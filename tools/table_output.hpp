// table_output.hpp -- --csv and --tsv: a header row, then one row of fields per file.
#pragma once

#include <string>
#include <vector>

#include "mp3summary.hpp"

namespace mp3summary {

enum class TableKind { Csv, Tsv };

// CSV as RFC 4180 quotes it: a cell holding a comma, a quote, CR or LF is quoted, its quotes
// doubled. TSV: tab, LF, CR and backslash become \t, \n, \r and \\. Rows end with LF.
void appendCell(TableKind kind, std::string_view text, std::string &row);

// The header row: the columns' names.
std::string tableHeader(TableKind kind, const std::vector<std::string> &columns);

// One file's row: each column's field as libmp3summary gives it, empty when absent.
std::string tableRow(TableKind kind, const std::vector<std::string> &columns, mp3s::Result &result,
                     const std::string &path);

}  // namespace mp3summary
