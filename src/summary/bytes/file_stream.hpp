// file_stream.hpp -- the bytes of one file (a descriptor or memory), and DocStream views over them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mp3reader.h"

namespace mp3s_impl {

// Where a file's bytes come from: read with pread from a descriptor (never moving its offset,
// never reading it whole), or taken from memory.
struct ByteSource {
    int fd = -1;
    const unsigned char *data = nullptr;
    int64_t size = 0;

    // Up to `count` bytes at `offset`; fewer at the end of the file. -1 on a read error,
    // with errno set.
    int64_t readAt(int64_t offset, void *destination, size_t count) const;
};

// What the reader is shown of a source: `dataSize` bytes starting at `sourceStart`, inside a
// stream of `size` bytes whose other bytes read as zeros. So a view can hide a trailer (the
// stream ends before it), hide everything but the trailer, or make room after a tag.
struct ViewShape {
    int64_t sourceStart = 0;
    int64_t dataSize = 0;
    int64_t size = 0;
};

class ViewStream {
public:
    ViewStream(const ByteSource &source, const ViewShape &shape);
    ViewStream(const ViewStream &) = delete;
    ViewStream &operator=(const ViewStream &) = delete;

    DocStream *stream() { return &stream_; }
    int64_t position() const { return position_; }
    // errno of a failed read, or 0.
    int readError() const { return readError_; }
    // True when the source ended inside the view's data: the file shrank while it was read.
    bool cameUpShort() const { return cameUpShort_; }

    // The DocStream slots, public so they can be tested alone.
    static int32_t read(DocStream *stream, void *destination, uint64_t count);
    // origin 0 from the start, 2 from the end. A target before the start is refused from the
    // start and clamped to 0 from the end, so a file under 128 bytes still has its trailer read.
    static int32_t seek(DocStream *stream, int64_t offset, int32_t origin);

private:
    static ViewStream *from(DocStream *stream);

    DocStream stream_{};
    const ByteSource &source_;
    ViewShape shape_;
    int64_t position_ = 0;
    int readError_ = 0;
    bool cameUpShort_ = false;
};

}  // namespace mp3s_impl
