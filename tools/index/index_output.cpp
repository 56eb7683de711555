// index_output.cpp -- rows selected by name range on the path index, sorted in the walk's order,
// each made into the chosen form from its JSON line.
#include "index_output.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "control_escape.hpp"
#include "index_row.hpp"
#include "index_schema.hpp"
#include "output_form.hpp"
#include "output_writer.hpp"
#include "stored_fields.hpp"
#include "table_output.hpp"
#include "walk_order.hpp"

namespace mp3summary {

namespace {

struct StoredLine {
    std::string name;  // the path's bytes
    std::string json;
    bool ok = true;
    bool notMp3 = false;
};

bool collect(Statement &statement, std::vector<StoredLine> &lines) {
    int status;
    while ((status = statement.step()) == SQLITE_ROW) {
        StoredLine line;
        line.name = std::string(statement.isNull(1) ? statement.text(0) : statement.blob(1));
        line.json = std::string(statement.text(2));
        const std::string_view status = statement.text(3);
        line.ok = status == "ok" || status == "no_tag";
        line.notMp3 = status == "not_mp3";
        lines.push_back(std::move(line));
    }
    statement.reset();
    return status == SQLITE_DONE;
}

void sortInWalkOrder(std::vector<StoredLine> &lines, size_t from) {
    std::sort(lines.begin() + std::ptrdiff_t(from), lines.end(),
              [](const StoredLine &left, const StoredLine &right) { return walksBefore(left.name, right.name); });
}

// Every row, or each PATH's own row and those under it ('0' is the byte after '/').
bool selectLines(Database &db, const Options &options, std::vector<StoredLine> &lines) {
    const std::string columns = "SELECT path, path_bytes, json, status FROM files";
    if (options.paths.empty()) {
        Statement all = db.prepare(columns);
        if (!all.ok() || !collect(all, lines)) return false;
        sortInWalkOrder(lines, 0);
        return true;
    }
    Statement under = db.prepare(columns + " WHERE path = ?1 OR (path > ?2 AND path < ?3)");
    if (!under.ok()) return false;
    for (const std::string &path : options.paths) {
        std::string folder = shownName(path);
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        const std::string prefix = folder == "/" ? folder : folder + "/";
        const std::string after = prefix.substr(0, prefix.size() - 1) + "0";
        const size_t from = lines.size();
        if (!collect(under.bind(1, folder).bind(2, prefix).bind(3, after), lines)) return false;
        sortInWalkOrder(lines, from);
    }
    return true;
}

std::string tableLine(const OutputForm &form, const StoredLine &line) {
    std::string row;
    const char separator = form.kind == OutputForm::Kind::Csv ? ',' : '\t';
    for (size_t index = 0; index < form.columns.size(); ++index) {
        if (index > 0) row += separator;
        if (const auto text = storedFieldText(line.json, form.columns[index])) appendCell(form.tableKind(), *text, row);
    }
    row += '\n';
    return row;
}

std::string lineOf(const OutputForm &form, const StoredLine &line) {
    switch (form.kind) {
        case OutputForm::Kind::Json:
            return (form.fields.empty() ? line.json : storedJsonFields(line.json, form.fields)) + "\n";
        case OutputForm::Kind::Csv:
        case OutputForm::Kind::Tsv: return tableLine(form, line);
        default:
            return form.format.lineOf([&](const std::string &name) { return storedFieldText(line.json, name); },
                                      line.name);
    }
}

}  // namespace

int runFromIndex(const Options &options) {
    Database db;
    std::string error;
    std::vector<StoredLine> lines;
    if (!openIndex(db, options.fromIndex, IndexAccess::Read, error) || !selectLines(db, options, lines)) {
        if (error.empty()) error = "cannot read the index: " + db.message();
        std::fprintf(stderr, "mp3summary: %s: %s\n", escapeControls(options.fromIndex).c_str(), error.c_str());
        return 2;
    }
    const OutputForm form(options);
    OutputWriter writer(STDOUT_FILENO);
    if (form.kind == OutputForm::Kind::Csv || form.kind == OutputForm::Kind::Tsv) {
        writer.add(tableHeader(form.tableKind(), form.columns));
    }
    bool allOk = true;
    for (const StoredLine &line : lines) {
        if (options.skipOther && line.notMp3) continue;
        allOk = allOk && line.ok;
        writer.add(lineOf(form, line));
        if (writer.failed()) break;
    }
    writer.flush();
    if (writer.failed()) {
        std::fprintf(stderr, "mp3summary: cannot write the output: %s\n", std::strerror(writer.error()));
        return 3;
    }
    return allOk ? 0 : 1;
}

}  // namespace mp3summary
