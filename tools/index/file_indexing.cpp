// file_indexing.cpp -- the stat that decides, then the read through libmp3summary.
#include "file_indexing.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "file_opening.hpp"

namespace mp3summary {

namespace {

int statItem(const PathItem &item, struct stat &info) {
    const int status = item.folder ? ::fstatat(item.folder->fd(), item.path.c_str() + item.nameOffset, &info, 0)
                                   : ::stat(item.path.c_str(), &info);
    return status == 0 ? 0 : errno;
}

// The row of a file that could not be opened, in the shape of the rest.
void failedRow(const std::string &error, const FileIdentity &identity, IndexedFile &file) {
    mp3s::Result result = mp3s::Result::failure(MP3S_IO_ERROR, 0, error);
    IndexRow row;
    if (result && makeIndexRow(result, file.name, identity, row)) file.row = std::move(row);
    file.kind = IndexedFile::Kind::Failed;
    file.error = error;
}

}  // namespace

void FileIndexing::read(PathItem &item, const FileIdentity &seen, IndexedFile &file) const {
    const OpenedFile opened(item);
    if (!opened.error().empty()) {
        // A file indexed before keeps its row through a failure to open it (a permission, a
        // disk error); a new one is kept as failed, and tried again on the next run.
        if (const KnownFiles::Row *known = known_.find(file.name); known != nullptr && !known->retried) {
            file.kind = IndexedFile::Kind::Unreachable;
            file.error = opened.error();
            return;
        }
        return failedRow(opened.error(), seen, file);
    }
    // The identity before the read: a file changed while read is read again next time.
    struct stat info {};
    const FileIdentity identity = ::fstat(opened.fd(), &info) == 0 ? identityOf(info) : seen;
    mp3s::Result result = mp3s::Result::readFd(opened.fd(), options_);
    IndexRow row;
    if (!result || !makeIndexRow(result, file.name, identity, row)) return failedRow("out of memory", seen, file);
    file.kind = result.ok() ? IndexedFile::Kind::Read : IndexedFile::Kind::Failed;
    if (!result.ok()) file.error = row.error.value_or(row.status);
    for (size_t index = 0; index < result.warningCount(); ++index) {
        file.warnings.emplace_back(result.warning(index).value_or(""));
    }
    file.row = std::move(row);
}

IndexedFile FileIndexing::operator()(PathItem &&item) const {
    IndexedFile file;
    try {
        file.name = item.path;
        if (!item.error.empty()) {
            file.kind = IndexedFile::Kind::Unreachable;
            file.error = item.error;
            return file;
        }
        struct stat info {};
        if (const int error = statItem(item, info); error != 0 || S_ISDIR(info.st_mode)) {
            file.kind = IndexedFile::Kind::Unreachable;
            file.error = error != 0 ? std::strerror(error) : "is a folder (use -r to read folders)";
            return file;
        }
        const FileIdentity identity = identityOf(info);
        if (unchanged(known_.find(file.name), identity, full_)) {
            file.kind = IndexedFile::Kind::Unchanged;
            return file;
        }
        read(item, identity, file);
    } catch (const std::bad_alloc &) {
        file.kind = IndexedFile::Kind::Unreachable;
        file.row.reset();
        file.error = "out of memory";
    }
    return file;
}

}  // namespace mp3summary
