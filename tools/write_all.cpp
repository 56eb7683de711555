// write_all.cpp -- every byte to a descriptor, through short writes and signals.
#include "write_all.hpp"

#include <unistd.h>

#include <cerrno>

namespace mp3summary {

int writeAll(int fd, const void *data, size_t size) {
    const char *next = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t wrote = ::write(fd, next, size);
        if (wrote > 0) {
            next += wrote;
            size -= static_cast<size_t>(wrote);
        } else if (wrote < 0 && errno == EINTR) {
            // A stop signal: what was begun is finished.
            continue;
        } else {
            return wrote < 0 ? errno : EIO;
        }
    }
    return 0;
}

}  // namespace mp3summary
