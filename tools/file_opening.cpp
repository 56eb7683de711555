// file_opening.cpp -- open relative to the walked folder, then check what was opened.
#include "file_opening.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mp3summary {

OpenedFile::OpenedFile(const PathItem &item) {
    if (!item.error.empty()) {
        error_ = item.error;
        return;
    }
    // O_NONBLOCK so that a FIFO cannot hang the run; O_NOCTTY for a terminal named .mp3.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int fd = item.folder ? ::openat(item.folder->fd(), item.path.c_str() + item.nameOffset, kFlags)
                               : ::open(item.path.c_str(), kFlags);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error_ = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        error_ = "is a folder (use -r to read folders)";
    } else if (!S_ISREG(info.st_mode)) {
        error_ = "not a regular file";
    }
    if (!error_.empty()) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

uint64_t OpenedFile::claimedTagBytes() const {
    unsigned char header[10];
    if (fd_ < 0 || ::pread(fd_, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return 0;
    if (header[0] != 'I' || header[1] != 'D' || header[2] != '3') return 0;
    uint64_t size = 0;
    for (int index = 6; index < 10; ++index) size = (size << 7) | (header[index] & 0x7F);
    return size;
}

OpenedFile::~OpenedFile() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace mp3summary
