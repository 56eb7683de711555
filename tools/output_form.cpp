// output_form.cpp -- the output form from the options.
#include "output_form.hpp"

#include "field_list.hpp"

namespace mp3summary {

// Picks one output form from options already checked and prepares its columns or template, the
// field names and the row filter; --fields keeps --raw from selecting Raw.
OutputForm::OutputForm(const Options &options) : fields(options.fields) {
    if (options.json) {
        kind = Kind::Json;
    } else if (options.csv || options.tsv) {
        kind = options.csv ? Kind::Csv : Kind::Tsv;
        columns = tableColumns(fields);
    } else if (options.formatGiven) {
        kind = Kind::Template;
        std::string error;
        format.parse(options.format, error);
    } else if (options.raw && fields.empty()) {
        kind = Kind::Raw;
    }
    // These pointers lead into the strings of fields, which must not change afterwards.
    for (const std::string &field : fields) fieldNames.push_back(field.c_str());
    std::string error;
    for (const std::string &expression : options.where) where.add(expression, error);
}

}  // namespace mp3summary
