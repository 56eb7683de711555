// index_output.cpp -- rows selected by name range on the path index, sorted in the walk's order,
// each made into the chosen form from its JSON line.
#include "index_output.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "control_escape.hpp"
#include "human_output.hpp"
#include "index_row.hpp"
#include "index_schema.hpp"
#include "output_form.hpp"
#include "output_writer.hpp"
#include "stored_fields.hpp"
#include "stored_view.hpp"
#include "table_output.hpp"
#include "walk_order.hpp"

namespace mp3summary {

namespace {

// A row found: its name, for the order, and where to fetch its line from.
struct Found {
    std::string name;  // the path's bytes
    int64_t id = 0;
};

bool collect(Statement &statement, std::vector<Found> &rows) {
    int status;
    while ((status = statement.step()) == SQLITE_ROW) {
        rows.push_back({std::string(statement.isNull(2) ? statement.text(1) : statement.blob(2)), statement.integer(0)});
    }
    statement.reset();
    return status == SQLITE_DONE;
}

void sortInWalkOrder(std::vector<Found> &rows, size_t from) {
    std::sort(rows.begin() + std::ptrdiff_t(from), rows.end(),
              [](const Found &left, const Found &right) { return walksBefore(left.name, right.name); });
}

// Every row, or each PATH's own row and those under it ('0' is the byte after '/'). Only the
// names are held; the lines are fetched one by one as they are written.
bool selectRows(Database &db, const Options &options, std::vector<Found> &rows) {
    const std::string columns = "SELECT id, path, path_bytes FROM files";
    if (options.paths.empty()) {
        Statement all = db.prepare(columns);
        if (!all.ok() || !collect(all, rows)) return false;
        sortInWalkOrder(rows, 0);
        return true;
    }
    Statement under = db.prepare(columns + " WHERE path = ?1 OR (path > ?2 AND path < ?3)");
    if (!under.ok()) return false;
    for (const std::string &path : options.paths) {
        std::string folder = shownName(path);
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        const std::string prefix = folder == "/" ? folder : folder + "/";
        const std::string after = prefix.substr(0, prefix.size() - 1) + "0";
        const size_t from = rows.size();
        if (!collect(under.bind(1, folder).bind(2, prefix).bind(3, after), rows)) return false;
        sortInWalkOrder(rows, from);
    }
    return true;
}

std::string tableLine(const OutputForm &form, const StoredFields &fields) {
    std::string row;
    const char separator = form.kind == OutputForm::Kind::Csv ? ',' : '\t';
    for (size_t index = 0; index < form.columns.size(); ++index) {
        if (index > 0) row += separator;
        if (const auto text = fields.text(form.columns[index])) appendCell(form.tableKind(), *text, row);
    }
    row += '\n';
    return row;
}

std::string lineOf(const OutputForm &form, const StoredFields &fields, std::string_view json, const std::string &name) {
    switch (form.kind) {
        case OutputForm::Kind::Json:
            return (form.fields.empty() ? std::string(json) : fields.json(form.fields)) + "\n";
        case OutputForm::Kind::Csv:
        case OutputForm::Kind::Tsv: return tableLine(form, fields);
        default: {
            FormatTemplate::FieldSource source;
            source.text = [&](const std::string &field) { return fields.text(field); };
            source.firstValue = [&](const std::string &key) { return fields.firstValue(key); };
            return form.format.lineOf(source, name);
        }
    }
}

// Hidden as reading hides it: by --where, or as a failure that a template does not show.
bool shown(const OutputForm &form, const StoredFields &fields, bool ok) {
    if (!ok && form.kind == OutputForm::Kind::Template && !form.format.namesOutcome()) return false;
    return form.where.holds([&](const std::string &name) { return fields.text(name); });
}

// Writes the rows' lines in order; 0, 1 when a stored file had failed, or -1 when the index
// could not be read.
// A person-readable block, for a file that was read.
std::string blockOf(const OutputForm &form, const StoredFields &fields, const std::string &name) {
    if (!form.fields.empty()) {
        return fieldsBlock(name, [&](const std::string &field) { return fields.text(field); }, form.fields);
    }
    const StoredView view(fields);
    return humanBlock(name, view.view());
}

// What reading says on stderr about a file: why it failed, and its warnings.
void report(const std::string &name, std::string_view json, bool ok, OutputWriter &writer) {
    static constexpr std::string_view kNoWarnings = "\"warnings\":[]}";
    const bool quiet = json.size() >= kNoWarnings.size() && json.substr(json.size() - kNoWarnings.size()) == kNoWarnings;
    if (ok && quiet) return;
    // What came before is out before the message, as when reading.
    writer.flush();
    const StoredFields fields(json);
    const std::string shownName = escapeControls(name);
    if (!ok) {
        std::fprintf(stderr, "mp3summary: %s: %s\n", shownName.c_str(),
                     escapeControls(fields.text("error").value_or("")).c_str());
    }
    for (const JsonMember &member : fields.members()) {
        if (!keyIs(member.key, "warnings")) continue;
        for (const std::string_view warning : elementsOf(member.value)) {
            std::fprintf(stderr, "mp3summary: %s: warning: %s\n", shownName.c_str(),
                         escapeControls(stringText(warning)).c_str());
        }
    }
}

// Writes the rows' lines in order; 0, 1 when a stored file had failed, or -1 when the index
// could not be read.
int writeRows(Database &db, const Options &options, const std::vector<Found> &rows, OutputWriter &writer) {
    const OutputForm form(options);
    if (form.kind == OutputForm::Kind::Csv || form.kind == OutputForm::Kind::Tsv) {
        writer.add(tableHeader(form.tableKind(), form.columns));
    }
    Statement line = db.prepare("SELECT json, status FROM files WHERE id = ?1");
    if (!line.ok()) return -1;
    bool allOk = true;
    bool firstBlock = true;
    // The stored lines as they are: nothing to pick out of them.
    const bool wholeLines = form.kind == OutputForm::Kind::Json && form.fields.empty() && form.where.empty();
    for (const Found &row : rows) {
        if (line.bind(1, row.id).step() != SQLITE_ROW) return -1;
        const std::string_view status = line.text(1);
        const bool ok = status == "ok" || status == "no_tag";
        const std::string_view json = line.text(0);
        if (!(options.skipOther && status == "not_mp3")) {
            allOk = allOk && ok;
            report(row.name, json, ok, writer);
            if (wholeLines) {
                writer.add(std::string(json) + "\n");
            } else if (const StoredFields fields(json); !shown(form, fields, ok)) {
            } else if (form.linePerFile()) {
                writer.add(lineOf(form, fields, json, row.name));
            } else if (ok) {
                // A blank line between files, none before the first.
                if (!firstBlock) writer.add("\n");
                writer.add(blockOf(form, fields, row.name));
                firstBlock = false;
            }
        }
        line.reset();
        if (writer.failed()) break;
    }
    return allOk ? 0 : 1;
}

}  // namespace

int runFromIndex(const Options &options) {
    Database db;
    std::string error;
    std::vector<Found> rows;
    OutputWriter writer(STDOUT_FILENO);
    int status = -1;
    // One read transaction: the rows found and the lines written are of one state of the index.
    if (openIndex(db, options.fromIndex, IndexAccess::Read, error) && db.run("BEGIN") &&
        selectRows(db, options, rows)) {
        status = writeRows(db, options, rows, writer);
    }
    if (status < 0) {
        if (error.empty()) error = "cannot read the index: " + db.message();
        std::fprintf(stderr, "mp3summary: %s: %s\n", escapeControls(options.fromIndex).c_str(), error.c_str());
        return 2;
    }
    writer.flush();
    if (writer.failed()) {
        std::fprintf(stderr, "mp3summary: cannot write the output: %s\n", std::strerror(writer.error()));
        return 3;
    }
    return status;
}

}  // namespace mp3summary
