// file_bytes.hpp -- a file's bytes in few, large reads: its head, its tail and its tag's region.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "file_stream.hpp"

namespace mp3s_impl {

// The first read takes the head; the tag's region then holds the file's first bytes in one
// buffer, brought in as the walk asks for them in reads of at least 64 KiB, so that a body
// nobody asks for (a picture) is never read. One more read takes the tail, where the
// trailing tags are.
class FileBytes {
public:
    static constexpr size_t kHeadBytes = 16 * 1024;
    // What the head's first read takes: a small tag and the audio after it; the kernel
    // copies half as much for the files that need no more.
    static constexpr size_t kFirstHeadBytes = 8 * 1024;
    static constexpr size_t kTailBytes = 4 * 1024;
    static constexpr size_t kLeastRead = 64 * 1024;

    explicit FileBytes(const ByteSource &source) : source_(source) {}
    ~FileBytes();
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    // The first 8 KiB, or the whole file when it is smaller. False on a read error.
    bool readHead();
    // The rest of the first 16 KiB, in one more read unless the head holds them already: the
    // audio of a file without a tag region is looked for in the head. False on a read error.
    bool extendHead();
    const unsigned char *head() const { return head_; }
    size_t headSize() const { return headSize_; }

    // The last 4 KiB, or the whole file when it is smaller: read once, unless the head
    // holds them. False on a read error. Throws std::bad_alloc.
    bool readTail();
    // The last `count` bytes instead, in one more read, when the tags at the end reach further
    // back than the tail. False on a read error. Throws std::bad_alloc.
    bool readLongTail(size_t count);
    const unsigned char *tail() const { return longTail_.empty() ? tail_ : longTail_.data(); }
    size_t tailSize() const { return longTail_.empty() ? tailSize_ : longTail_.size(); }

    // `count` bytes at `offset`, in one read, into `out` (a tag at the end larger than the
    // tail). False on a read error. Throws std::bad_alloc.
    bool readRange(uint64_t offset, size_t count, std::vector<unsigned char> &out);

    // Holds the file's bytes [0, regionEnd) in one writable buffer, in which the bytes
    // from `dataEnd` on read as zero. Throws std::bad_alloc.
    void holdRegion(uint64_t regionEnd, uint64_t dataEnd);
    unsigned char *region() { return region_; }
    uint64_t regionSize() const { return regionEnd_; }
    // Makes the region's bytes [offset, offset + count) present; false on a read error.
    // `leastRead`: the smallest read a gap is filled with (a walk's reads are large; the
    // first bytes of a body that is passed over are read alone).
    bool ensure(uint64_t offset, uint64_t count, uint64_t leastRead = kLeastRead);

    // errno of a failed read, or 0.
    int readError() const { return readError_; }
    // True when the file ended before bytes it had said it held: it shrank while read.
    bool cameUpShort() const { return cameUpShort_; }
    unsigned readCount() const { return readCount_; }
    uint64_t bytesRead() const { return bytesRead_; }

private:
    // Reads `count` bytes at `offset` into `destination`; a short read is zero-filled.
    bool readInto(uint64_t offset, unsigned char *destination, size_t count);
    // The head's bytes up to `reach` (or the file's end), read from where the head ends.
    bool readHeadUpTo(size_t reach);
    void releaseRegion();

    const ByteSource &source_;
    // On the reading thread's stack: a read of a small file allocates nothing for its bytes.
    unsigned char head_[kHeadBytes];
    size_t headSize_ = 0;
    // The bytes the head's reads asked for; fewer came when the file shrank.
    size_t headReach_ = 0;
    unsigned char tail_[kTailBytes];
    size_t tailSize_ = 0;
    std::vector<unsigned char> longTail_;
    unsigned char *region_ = nullptr;
    uint64_t regionEnd_ = 0;
    uint64_t dataEnd_ = 0;
    bool regionMapped_ = false;
    bool regionInHead_ = false;
    // The region's present bytes: sorted, disjoint [start, end) runs.
    std::vector<std::pair<uint64_t, uint64_t>> present_;
    int readError_ = 0;
    bool cameUpShort_ = false;
    unsigned readCount_ = 0;
    uint64_t bytesRead_ = 0;
};

}  // namespace mp3s_impl
