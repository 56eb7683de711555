// folder_walk.cpp -- the -r walk: a stack of folders, each listed once and sorted by name, the
// deepest few of them open.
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
#include <new>

#include "descriptor_pressure.hpp"

namespace mp3summary {

FolderHandle::~FolderHandle() {
    ::close(fd_);
    DescriptorPressure::shared().folderClosed();
}

namespace {

// Folders of the walk kept open at once (its first and current ones included); those above are
// opened again on the way back up, so a tree of any depth needs no more descriptors than this.
constexpr size_t kMostOpenLevels = 32;

unsigned char typeOf(mode_t mode) {
    if (S_ISDIR(mode)) return DT_DIR;
    if (S_ISREG(mode)) return DT_REG;
    if (S_ISFIFO(mode)) return DT_FIFO;
    if (S_ISSOCK(mode)) return DT_SOCK;
    if (S_ISCHR(mode)) return DT_CHR;
    if (S_ISBLK(mode)) return DT_BLK;
    if (S_ISLNK(mode)) return DT_LNK;
    return DT_UNKNOWN;
}

std::string reason(const char *what, int error) { return std::string(what) + ": " + std::strerror(error); }

std::string withoutSlash(const std::string &path) {
    return path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
}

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

std::shared_ptr<const FolderHandle> FolderWalk::openFolder(int at, const char *name, size_t heldByWalk) {
    // O_NONBLOCK: a FIFO named as a folder is not opened.
    const int fd = DescriptorPressure::shared().openFolder(
        [&] { return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK); }, heldByWalk);
    if (fd < 0) return nullptr;
    try {
        return std::make_shared<const FolderHandle>(fd);
    } catch (const std::bad_alloc &) {
        ::close(fd);
        DescriptorPressure::shared().folderClosed();
        throw;
    }
}

void FolderWalk::start(const std::string &path, std::shared_ptr<const FolderHandle> folder) {
    pendingRoot_ = path;
    pending_ = std::move(folder);
}

bool FolderWalk::enter(const std::string &path, std::string name, std::shared_ptr<const FolderHandle> folder,
                       PathItem &item) {
    struct stat info {};
    if (::fstat(folder->fd(), &info) != 0) {
        item = PathItem{path, nullptr, 0, reason("cannot open the folder", errno)};
        return true;
    }
    for (const Level &above : levels_) {
        if (above.device == info.st_dev && above.inode == info.st_ino) return false;
    }
    if (levels_.empty()) aboveFirst_ = foldersAbove(folder->fd());
    // fdopendir takes its descriptor over; the folder's own stays open for the files in it.
    DescriptorPressure &descriptors = DescriptorPressure::shared();
    const int listFd = descriptors.openFolder([&] { return ::fcntl(folder->fd(), F_DUPFD_CLOEXEC, 0); },
                                              openLevels() + 1);
    DIR *listing = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (listing == nullptr) {
        const int error = errno;
        if (listFd >= 0) {
            ::close(listFd);
            descriptors.folderClosed();
        }
        item = PathItem{path, nullptr, 0, reason("cannot list the folder", error)};
        return true;
    }
    Level level;
    int listError = 0;
    try {
        level.folder = std::move(folder);
        level.name = std::move(name);
        level.path = path.empty() || path.back() != '/' ? path + "/" : path;
        level.device = info.st_dev;
        level.inode = info.st_ino;
        errno = 0;
        while (const dirent *entry = ::readdir(listing)) {
            const char *entryName = entry->d_name;
            if (std::strcmp(entryName, ".") != 0 && std::strcmp(entryName, "..") != 0) {
                level.entries.push_back({entryName, entry->d_type});
            }
            errno = 0;
        }
        listError = errno;
    } catch (const std::bad_alloc &) {
        // A folder too large to list is that folder's error.
        level = Level();
        listError = ENOMEM;
    }
    ::closedir(listing);
    descriptors.folderClosed();
    if (listError != 0) {
        item = PathItem{path, nullptr, 0, reason("cannot list the folder", listError)};
        return true;
    }
    std::sort(level.entries.begin(), level.entries.end(),
              [](const Entry &a, const Entry &b) { return a.name < b.name; });
    levels_.push_back(std::move(level));
    if (levels_.size() == 1) firstOpen_ = 1;
    return false;
}

void FolderWalk::makeRoom() {
    DescriptorPressure &descriptors = DescriptorPressure::shared();
    // The first folder stays open as the anchor to find the others from by name.
    while (firstOpen_ + 1 < levels_.size() && (openLevels() > kMostOpenLevels || descriptors.foldersAtBound())) {
        levels_[firstOpen_].folder.reset();
        ++firstOpen_;
    }
}

int FolderWalk::reopen(size_t index) {
    Level &level = levels_[index];
    const auto same = [](const std::shared_ptr<const FolderHandle> &folder, const Level &wanted) {
        struct stat info {};
        return ::fstat(folder->fd(), &info) == 0 && info.st_dev == wanted.device && info.st_ino == wanted.inode;
    };
    makeRoom();
    std::shared_ptr<const FolderHandle> folder;
    if (index + 1 < levels_.size() && levels_[index + 1].folder) {
        folder = openFolder(levels_[index + 1].folder->fd(), "..", openLevels());
        // A folder entered through a link, or moved since, has another "..".
        if (folder && !same(folder, level)) folder.reset();
    }
    if (!folder) {
        // From the nearest open folder above (the first one always is), a name at a time, so
        // that no path is longer than a name.
        size_t from = index;
        while (from > 1 && !levels_[from - 1].folder) --from;
        std::shared_ptr<const FolderHandle> at = levels_[from - 1].folder;
        for (size_t step = from; step <= index; ++step) {
            std::shared_ptr<const FolderHandle> found =
                openFolder(at->fd(), levels_[step].name.c_str(), openLevels() + 1);
            if (!found) return errno != 0 ? errno : EIO;
            if (!same(found, levels_[step])) return kMoved;
            at = std::move(found);
        }
        folder = std::move(at);
    }
    level.folder = std::move(folder);
    firstOpen_ = std::min(firstOpen_, index);
    return 0;
}

bool FolderWalk::next(PathItem &item) {
    if (pending_) {
        std::shared_ptr<const FolderHandle> folder = std::move(pending_);
        if (enter(pendingRoot_, pendingRoot_, std::move(folder), item)) return true;
    }
    while (!levels_.empty()) {
        Level &level = levels_.back();
        if (!level.folder) {
            // Closed while a folder below it was walked, and not found again through that one.
            if (const int error = reopen(levels_.size() - 1); error != 0) {
                item = PathItem{withoutSlash(level.path), nullptr, 0,
                                error == kMoved ? "cannot return to the folder: it was moved during the walk"
                                                : reason("cannot return to the folder", error)};
                levels_.pop_back();
                firstOpen_ = std::min(firstOpen_, levels_.size());
                return true;
            }
        }
        if (level.next == level.entries.size()) {
            // The folder above, when closed, is found again through ".." of this one.
            if (levels_.size() > 1 && !levels_[levels_.size() - 2].folder) reopen(levels_.size() - 2);
            levels_.pop_back();
            firstOpen_ = std::min(firstOpen_, levels_.size());
            continue;
        }
        Entry &entry = level.entries[level.next++];
        const char *name = entry.name.c_str();
        if (excluded(name)) continue;
        std::string path = level.path + entry.name;
        const int folderFd = level.folder->fd();
        unsigned char type = entry.type;
        struct stat info {};
        if (type == DT_UNKNOWN && ::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            type = typeOf(info.st_mode);
        }
        const bool link = type == DT_LNK;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            if (::fstatat(folderFd, name, &info, 0) != 0) {
                // A dangling link is worth a line only when it looks like a file we would read.
                if (errno == ENOENT && !wanted(name)) continue;
                item = PathItem{std::move(path), nullptr, 0, std::strerror(errno)};
                return true;
            }
            type = typeOf(info.st_mode);
        }
        if (type == DT_DIR && link &&
            joinsTree(folderFd, name, {levels_.front().device, levels_.front().inode}, aboveFirst_)) {
            continue;
        }
        if (type == DT_DIR) {
            makeRoom();
            std::shared_ptr<const FolderHandle> folder = openFolder(folderFd, name, openLevels());
            if (!folder) {
                item = PathItem{std::move(path), nullptr, 0, reason("cannot open the folder", errno)};
                return true;
            }
            // `level` and `entry` may move when the new folder is pushed.
            std::string entryName = entry.name;
            if (enter(path, std::move(entryName), std::move(folder), item)) return true;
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
