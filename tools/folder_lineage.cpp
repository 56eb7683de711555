// folder_lineage.cpp -- a folder's ancestry through "..", opened as paths only (O_PATH), so that
// folders without read permission are passed through too.
#include "folder_lineage.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace mp3summary {

namespace {

bool idOf(int fd, FolderId &id) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    id = {info.st_dev, info.st_ino};
    return true;
}

// Opens the folder above `fd` and closes `fd`; -1 at the top, or when it cannot be opened.
int up(int fd, const FolderId &id) {
    const int parent = ::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    FolderId parentId;
    if (parent >= 0 && (!idOf(parent, parentId) || parentId == id)) {
        ::close(parent);
        return -1;
    }
    return parent;
}

}  // namespace

std::vector<FolderId> foldersAbove(int fd) {
    std::vector<FolderId> above;
    FolderId id;
    if (!idOf(fd, id)) return above;
    int at = ::openat(fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    while (at >= 0 && (at = up(at, id)) >= 0 && idOf(at, id)) above.push_back(id);
    if (at >= 0) ::close(at);
    return above;
}

bool joinsTree(int at, const char *name, FolderId top, const std::vector<FolderId> &aboveTop) {
    const auto isAboveTop = [&](const FolderId &id) {
        return std::find(aboveTop.begin(), aboveTop.end(), id) != aboveTop.end();
    };
    int fd = ::openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    FolderId id;
    if (fd < 0 || !idOf(fd, id)) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    if (id == top || isAboveTop(id)) {
        ::close(fd);
        return true;
    }
    // Up until top (inside its tree) or a folder above top (apart from it).
    while ((fd = up(fd, id)) >= 0 && idOf(fd, id)) {
        if (id == top || isAboveTop(id)) {
            ::close(fd);
            return id == top;
        }
    }
    if (fd >= 0) ::close(fd);
    return false;
}

}  // namespace mp3summary
