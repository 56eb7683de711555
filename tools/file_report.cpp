// file_report.cpp -- a result of libmp3summary as the tool shows it, and the reason when not.
#include "file_report.hpp"

#include "human_output.hpp"
#include "picture_saving.hpp"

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
        std::string savedName;
        if (!savePicture(folder, baseName, std::string(picture.type), std::string(picture.extension),
                         picture.data, picture.dataSize, savedName, file.error)) {
            file.ok = false;
            return;
        }
    }
}

}  // namespace

FileResult reportFile(int fd, const std::string &path, const mp3s::Options &options, bool json, bool raw,
                      int picturesFolder) {
    FileResult file;
    file.path = path;
    mp3s::Result result = mp3s::Result::readFd(fd, options);
    if (!result) {
        file.error = "out of memory";
        return file;
    }
    file.ok = result.ok();
    if (!file.ok) file.error = reasonFor(result);
    if (file.ok && picturesFolder >= 0) savePictures(result, path, picturesFolder, file);
    for (size_t index = 0; index < result.warningCount(); ++index) {
        file.warnings.emplace_back(result.warning(index).value_or(""));
    }
    if (json) {
        // One copy, sized once: a tag of a million frames makes a JSON line of many megabytes.
        const std::string_view line = result.json(path);
        // No line when memory ran out making it: that is the file's error, not an empty line.
        if (line.empty()) {
            file.ok = false;
            file.error = "out of memory";
            return file;
        }
        file.output.reserve(line.size() + 1);
        file.output.append(line);
        file.output += '\n';
    } else if (file.ok) {
        file.output = raw ? rawBlock(path, result) : humanBlock(path, result);
    }
    return file;
}

FileResult failedItem(const std::string &path, const std::string &error, bool json) {
    FileResult file;
    file.path = path;
    file.error = error;
    if (json) {
        // The library makes every JSON object, so this one has the shape of the rest.
        mp3s::Result result = mp3s::Result::failure(MP3S_IO_ERROR, 0, error);
        if (result) file.output = std::string(result.json(path)) + "\n";
    }
    return file;
}

}  // namespace mp3summary
