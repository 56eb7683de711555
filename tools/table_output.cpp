// table_output.cpp -- cells quoted or escaped so that a reader of the table gets each value back.
#include "table_output.hpp"

namespace mp3summary {

namespace {

char separator(TableKind kind) { return kind == TableKind::Csv ? ',' : '\t'; }

}  // namespace

void appendCell(TableKind kind, std::string_view text, std::string &row) {
    if (kind == TableKind::Csv) {
        if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
            row.append(text);
            return;
        }
        row += '"';
        for (const char byte : text) {
            if (byte == '"') row += '"';
            row += byte;
        }
        row += '"';
        return;
    }
    for (const char byte : text) {
        switch (byte) {
            case '\t': row += "\\t"; break;
            case '\n': row += "\\n"; break;
            case '\r': row += "\\r"; break;
            case '\\': row += "\\\\"; break;
            default: row += byte;
        }
    }
}

std::string tableHeader(TableKind kind, const std::vector<std::string> &columns) {
    std::string row;
    for (size_t index = 0; index < columns.size(); ++index) {
        if (index > 0) row += separator(kind);
        appendCell(kind, columns[index], row);
    }
    row += '\n';
    return row;
}

std::string tableRow(TableKind kind, const std::vector<std::string> &columns, mp3s::Result &result,
                     const std::string &path) {
    std::string row;
    for (size_t index = 0; index < columns.size(); ++index) {
        if (index > 0) row += separator(kind);
        // Each text lasts until the next field is asked for: it is copied into the row first.
        if (const auto text = result.fieldText(columns[index], path)) appendCell(kind, *text, row);
    }
    row += '\n';
    return row;
}

}  // namespace mp3summary
