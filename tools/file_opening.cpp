// file_opening.cpp -- open relative to the walked folder, then check what was opened.
#include "file_opening.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "descriptor_pressure.hpp"

namespace mp3summary {

OpenedFile::OpenedFile(const PathItem &item) {
    if (!item.error.empty()) {
        error_ = item.error;
        return;
    }
    // O_NONBLOCK so that a FIFO cannot hang the run; O_NOCTTY for a terminal named .mp3.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    DescriptorPressure &descriptors = DescriptorPressure::shared();
    const int fd = descriptors.openFile([&] {
        return item.folder ? ::openat(item.folder->fd(), item.path.c_str() + item.nameOffset, kFlags)
                           : ::open(item.path.c_str(), kFlags);
    });
    if (fd < 0) {
        error_ = std::strerror(errno);
        return;
    }
    // The walk hands out only what its listing (or a stat of a link) showed to be a regular
    // file, so only a named file is looked at here: a file swapped for another kind since
    // then fails its read instead.
    if (item.folder) {
        fd_ = fd;
        return;
    }
    // Closed before the reason is made, which may run out of memory.
    struct stat info {};
    const char *reason = nullptr;
    if (::fstat(fd, &info) != 0) {
        reason = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        reason = "is a folder (use -r to read folders)";
    } else if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
    }
    if (reason != nullptr) {
        ::close(fd);
        descriptors.fileClosed();
        error_ = reason;
        return;
    }
    fd_ = fd;
}

OpenedFile::~OpenedFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        DescriptorPressure::shared().fileClosed();
    }
}

}  // namespace mp3summary
