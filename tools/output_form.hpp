// output_form.hpp -- which form the run writes each file in, and with which fields.
#pragma once

#include <string>
#include <vector>

#include "format_template.hpp"
#include "options.hpp"
#include "row_filter.hpp"
#include "table_output.hpp"

namespace mp3summary {

struct OutputForm {
    enum class Kind { Human, Raw, Json, Csv, Tsv, Template };

    // The options were checked when parsed: the template and the conditions parse.
    explicit OutputForm(const Options &options);
    OutputForm(const OutputForm &) = delete;
    OutputForm &operator=(const OutputForm &) = delete;

    // Every file has its line or row, the ones that could not be read too.
    bool linePerFile() const { return kind != Kind::Human && kind != Kind::Raw; }
    TableKind tableKind() const { return kind == Kind::Tsv ? TableKind::Tsv : TableKind::Csv; }

    Kind kind = Kind::Human;
    std::vector<std::string> fields;      // --fields; empty: the form's own
    std::vector<const char *> fieldNames;  // the same, for the library's JSON
    std::vector<std::string> columns;     // --csv and --tsv
    FormatTemplate format;
    RowFilter where;  // --where
};

}  // namespace mp3summary
