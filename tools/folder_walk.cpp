// folder_walk.cpp -- the -r walk: a stack of open folders, each listed once and sorted by name.
#include "folder_walk.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mp3summary {

FolderHandle::~FolderHandle() { ::close(fd_); }

namespace {

unsigned char typeOf(mode_t mode) {
    if (S_ISDIR(mode)) return DT_DIR;
    if (S_ISREG(mode)) return DT_REG;
    if (S_ISFIFO(mode)) return DT_FIFO;
    if (S_ISSOCK(mode)) return DT_SOCK;
    if (S_ISCHR(mode)) return DT_CHR;
    if (S_ISBLK(mode)) return DT_BLK;
    return DT_UNKNOWN;
}

std::string reason(const char *what, int error) { return std::string(what) + ": " + std::strerror(error); }

}  // namespace

bool FolderWalk::wanted(const char *name) const {
    const size_t length = std::strlen(name);
    for (const std::string &ending : rules_.endings) {
        if (length > ending.size() && strcasecmp(name + length - ending.size(), ending.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

bool FolderWalk::excluded(const char *name) const {
    for (const std::string &glob : rules_.excluded) {
        if (::fnmatch(glob.c_str(), name, 0) == 0) return true;
    }
    return false;
}

FolderWalk::~FolderWalk() {
    if (pendingFd_ >= 0) ::close(pendingFd_);
}

void FolderWalk::start(const std::string &path, int fd) {
    pendingRoot_ = path;
    pendingFd_ = fd;
}

bool FolderWalk::enter(const std::string &path, int fd, PathItem &item) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        item = PathItem{path, nullptr, 0, reason("cannot open the folder", errno)};
        ::close(fd);
        return true;
    }
    if (!visited_.insert({info.st_dev, info.st_ino}).second) {
        ::close(fd);
        return false;
    }
    auto folder = std::make_shared<const FolderHandle>(fd);
    // fdopendir takes its descriptor over; the folder's own stays open for the files in it.
    const int listFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR *listing = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (listing == nullptr) {
        const int error = errno;
        if (listFd >= 0) ::close(listFd);
        item = PathItem{path, nullptr, 0, reason("cannot list the folder", error)};
        return true;
    }
    Level level;
    level.folder = std::move(folder);
    level.path = path.empty() || path.back() != '/' ? path + "/" : path;
    errno = 0;
    while (const dirent *entry = ::readdir(listing)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        level.entries.push_back({name, entry->d_type});
        errno = 0;
    }
    const int listError = errno;
    ::closedir(listing);
    if (listError != 0) {
        item = PathItem{path, nullptr, 0, reason("cannot list the folder", listError)};
        return true;
    }
    std::sort(level.entries.begin(), level.entries.end(),
              [](const Entry &a, const Entry &b) { return a.name < b.name; });
    levels_.push_back(std::move(level));
    return false;
}

bool FolderWalk::next(PathItem &item) {
    if (pendingFd_ >= 0) {
        const int fd = pendingFd_;
        pendingFd_ = -1;
        if (enter(pendingRoot_, fd, item)) return true;
    }
    while (!levels_.empty()) {
        Level &level = levels_.back();
        if (level.next == level.entries.size()) {
            levels_.pop_back();
            continue;
        }
        Entry &entry = level.entries[level.next++];
        const char *name = entry.name.c_str();
        if (excluded(name)) continue;
        std::string path = level.path + entry.name;
        const int folderFd = level.folder->fd();
        unsigned char type = entry.type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat info {};
            if (::fstatat(folderFd, name, &info, 0) != 0) {
                // A dangling link is worth a line only when it looks like a file we would read.
                if (errno == ENOENT && !wanted(name)) continue;
                item = PathItem{std::move(path), nullptr, 0, std::strerror(errno)};
                return true;
            }
            type = typeOf(info.st_mode);
        }
        if (type == DT_DIR) {
            const int fd = ::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) {
                item = PathItem{std::move(path), nullptr, 0, reason("cannot open the folder", errno)};
                return true;
            }
            // `level` may move when the new folder is pushed.
            if (enter(path, fd, item)) return true;
            continue;
        }
        if (!wanted(name)) continue;
        const size_t nameOffset = level.path.size();
        if (type == DT_REG) {
            item = PathItem{std::move(path), level.folder, nameOffset, {}};
        } else {
            item = PathItem{std::move(path), nullptr, 0, "not a regular file"};
        }
        return true;
    }
    return false;
}

}  // namespace mp3summary
