// file_stream.hpp -- a DocStream over an open file descriptor, read with pread.
#pragma once

#include <cstdint>

#include "mp3reader.h"

namespace mp3summary {

// Keeps its own position and reads with pread, so the descriptor's offset is
// never moved and the file is never read whole. Does not own the descriptor.
class FileStream {
public:
    FileStream(int fd, int64_t size);
    FileStream(const FileStream &) = delete;
    FileStream &operator=(const FileStream &) = delete;

    DocStream *stream() { return &stream_; }
    int64_t position() const { return position_; }
    // Set when a read failed with an error other than end of file.
    int readError() const { return readError_; }

    // The DocStream slots, public so they can be tested alone.
    static int32_t read(DocStream *stream, void *destination, uint64_t count);
    // origin 0 from the start, 2 from the end; a target before the start is refused.
    static int32_t seek(DocStream *stream, int64_t offset, int32_t origin);

private:
    static FileStream *from(DocStream *stream);

    DocStream stream_{};
    int fd_;
    int64_t size_;
    int64_t position_ = 0;
    int readError_ = 0;
};

}  // namespace mp3summary
