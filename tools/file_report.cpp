// file_report.cpp -- a result of libmp3summary as the tool shows it, and the reason when not.
#include "file_report.hpp"

#include "human_output.hpp"
#include "picture_saving.hpp"
#include "table_output.hpp"

namespace mp3summary {

namespace {

// Folders never get here: the tool turns them away, with its advice, when it opens them.
std::string reasonFor(const mp3s::Result &result) {
    const auto error = result.error();
    return error ? std::string(*error) : std::string(result.statusName().value_or("unknown status"));
}

void savePictures(const mp3s::Result &result, const std::string &path, int folder, FileResult &file) {
    const std::string baseName = pictureBaseName(path);
    for (size_t index = 0; index < result.pictureCount(); ++index) {
        const mp3s::Picture picture = *result.picture(index);
        if (!worthSaving(picture)) continue;
        std::string savedName;
        if (!savePicture(folder, baseName, pictureKindName(picture.type, picture.truncated),
                         std::string(picture.extension), picture.data, picture.dataSize, savedName, file.error)) {
            file.ok = false;
            return;
        }
    }
}

// The file's line in a form that has one per file; empty when memory ran out making it.
std::string lineOf(mp3s::Result &result, const std::string &path, const OutputForm &form) {
    switch (form.kind) {
        case OutputForm::Kind::Json: {
            // One copy, sized once: a tag of a million frames makes a JSON line of many megabytes.
            const std::string_view line =
                form.fields.empty() ? result.json(path) : result.jsonFields(path, form.fieldNames);
            std::string out;
            if (line.empty()) return out;
            out.reserve(line.size() + 1);
            out.append(line);
            out += '\n';
            return out;
        }
        case OutputForm::Kind::Csv:
        case OutputForm::Kind::Tsv: return tableRow(form.tableKind(), form.columns, result, path);
        case OutputForm::Kind::Template: return form.format.line(result, path);
        default: return std::string();
    }
}

// The file's text in the form, or hidden: by --where, or as a failure that a template does not show.
void showIn(const OutputForm &form, mp3s::Result &result, FileResult &file) {
    const std::string &path = file.path;
    file.hidden = !form.where.holds(result, path) ||
                  (!file.ok && form.kind == OutputForm::Kind::Template && !form.format.namesOutcome());
    if (file.hidden) return;
    if (form.linePerFile()) {
        file.output = lineOf(result, path, form);
        // No line when memory ran out making it: that is the file's error, not an empty line.
        if (file.output.empty()) {
            file.ok = false;
            file.error = "out of memory";
        }
    } else if (file.ok) {
        file.output = form.kind == OutputForm::Kind::Raw ? rawBlock(path, result)
                      : form.fields.empty()              ? humanBlock(path, result)
                                                         : fieldsBlock(path, result, form.fields);
    }
}

}  // namespace

FileResult reportFile(int fd, const std::string &path, const mp3s::Options &options, const OutputForm &form,
                      int picturesFolder) {
    FileResult file;
    file.path = path;
    mp3s::Result result = mp3s::Result::readFd(fd, options);
    if (!result) {
        file.error = "out of memory";
        return file;
    }
    file.ok = result.ok();
    file.notMp3 = result.status() == MP3S_NOT_MP3;
    if (!file.ok) file.error = reasonFor(result);
    showIn(form, result, file);
    if (file.hidden) return file;
    if (file.ok && picturesFolder >= 0) savePictures(result, path, picturesFolder, file);
    for (size_t index = 0; index < result.warningCount(); ++index) {
        file.warnings.emplace_back(result.warning(index).value_or(""));
    }
    return file;
}

FileResult failedItem(const std::string &path, const std::string &error, const OutputForm &form) {
    FileResult file;
    file.path = path;
    file.error = error;
    if (form.linePerFile() || !form.where.empty()) {
        // The library makes every line's fields, so this one has the shape of the rest.
        mp3s::Result result = mp3s::Result::failure(MP3S_IO_ERROR, 0, error);
        if (result) showIn(form, result, file);
    }
    return file;
}

}  // namespace mp3summary
