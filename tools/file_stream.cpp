// file_stream.cpp -- DocStream read and seek over a file descriptor.
#include "file_stream.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace mp3summary {

FileStream::FileStream(int fd, int64_t size) : fd_(fd), size_(size) {
    stream_.hostReserved0[0] = this;
    stream_.read = &FileStream::read;
    stream_.seek = &FileStream::seek;
}

FileStream *FileStream::from(DocStream *stream) {
    return static_cast<FileStream *>(stream->hostReserved0[0]);
}

int32_t FileStream::read(DocStream *stream, void *destination, uint64_t count) {
    FileStream *self = from(stream);
    // The count returned is an int32_t, so one call never delivers more.
    if (count > INT32_MAX) count = INT32_MAX;
    auto *out = static_cast<unsigned char *>(destination);
    uint64_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(self->fd_, out + done, static_cast<size_t>(count - done),
                                    static_cast<off_t>(self->position_));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            self->readError_ = errno;
            break;
        }
        if (got == 0) break;
        done += static_cast<uint64_t>(got);
        self->position_ += got;
    }
    return static_cast<int32_t>(done);
}

int32_t FileStream::seek(DocStream *stream, int64_t offset, int32_t origin) {
    FileStream *self = from(stream);
    int64_t base = 0;
    if (origin == 2) {
        base = self->size_;
    } else if (origin != 0) {
        return 0;
    }
    // As lseek does: no target before the start, nor one that overflows.
    if (offset < 0 ? base < INT64_MIN - offset : base > INT64_MAX - offset) return 0;
    const int64_t target = base + offset;
    if (target < 0) return 0;
    self->position_ = target;
    return 1;
}

}  // namespace mp3summary
