// file_stream.cpp -- pread or memory underneath, DocStream read and seek on top.
#include "file_stream.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mp3s_impl {

// Serves a file's bytes from memory or a descriptor, and shows a chosen part of them through the
// DocStream callbacks. The callbacks find their view through a pointer kept in the stream, move
// the view's own position, and fetch data by absolute offset, so views over one source do not
// disturb each other. Failures and short reads are noted on the view, to be asked for after the
// read.
int64_t ByteSource::readAt(int64_t offset, void *destination, size_t count) const {
    if (offset < 0) return 0;
    // Memory wins when both are set. A default source has size 0, so it returns below before its
    // null data is touched.
    if (data != nullptr || fd < 0) {
        if (offset >= size) return 0;
        const size_t available = static_cast<size_t>(std::min<int64_t>(size - offset, INT64_MAX));
        const size_t taken = std::min(count, available);
        if (taken > 0) std::memcpy(destination, data + offset, taken);
        return static_cast<int64_t>(taken);
    }
    auto *out = static_cast<unsigned char *>(destination);
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        // A failure after some bytes arrived still gives -1; the part already copied is not
        // reported.
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
}

ViewStream::ViewStream(const ByteSource &source, const ViewShape &shape)
    : source_(source), shape_(shape) {
    // The stream holds the view's address, so the view must stay where it was built.
    stream_.hostReserved0[0] = this;
    stream_.read = &ViewStream::read;
    stream_.seek = &ViewStream::seek;
}

ViewStream *ViewStream::from(DocStream *stream) {
    return static_cast<ViewStream *>(stream->hostReserved0[0]);
}

int32_t ViewStream::read(DocStream *stream, void *destination, uint64_t count) {
    ViewStream *self = from(stream);
    const int64_t position = self->position_;
    if (position >= self->shape_.size) return 0;
    // The count returned is an int32_t, so one call never delivers more.
    uint64_t wanted = std::min<uint64_t>(count, INT32_MAX);
    wanted = std::min<uint64_t>(wanted, static_cast<uint64_t>(self->shape_.size - position));
    auto *out = static_cast<unsigned char *>(destination);
    uint64_t fromData = 0;
    if (position < self->shape_.dataSize) {
        // With a size of 100, a dataSize of 60 and a position of 50, a read of 30 takes 10 bytes
        // from the source, zeros the other 20 and leaves the position at 80.
        fromData = std::min<uint64_t>(wanted, static_cast<uint64_t>(self->shape_.dataSize - position));
        const int64_t got = self->source_.readAt(self->shape_.sourceStart + position, out,
                                                 static_cast<size_t>(fromData));
        if (got < 0) {
            self->readError_ = errno != 0 ? errno : EIO;
            // The position stays put, and the 0 looks like the end of the stream; only readError()
            // tells them apart.
            return 0;
        }
        if (static_cast<uint64_t>(got) < fromData) {
            self->cameUpShort_ = true;
            std::memset(out + got, 0, static_cast<size_t>(fromData - static_cast<uint64_t>(got)));
        }
    }
    if (wanted > fromData) std::memset(out + fromData, 0, static_cast<size_t>(wanted - fromData));
    self->position_ = position + static_cast<int64_t>(wanted);
    return static_cast<int32_t>(wanted);
}

int32_t ViewStream::seek(DocStream *stream, int64_t offset, int32_t origin) {
    ViewStream *self = from(stream);
    int64_t target = 0;
    if (origin == 0) {
        if (offset < 0) return 0;
        target = offset;
    } else if (origin == 2) {
        const int64_t size = self->shape_.size;
        if (offset > 0 && size > INT64_MAX - offset) return 0;
        // Adding 1 before negating keeps INT64_MIN from overflowing. For offset -128 and size 100,
        // 127 >= 100 clamps to 0; for size 200 the target is 72.
        target = offset < 0 && -(offset + 1) >= size ? 0 : size + offset;
    } else {
        return 0;
    }
    self->position_ = target;
    return 1;
}

}  // namespace mp3s_impl
