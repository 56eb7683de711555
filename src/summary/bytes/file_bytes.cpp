// file_bytes.cpp -- a file's bytes in few, large reads: its head, its tail and its tag's region.
#include "file_bytes.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace mp3s_impl {

namespace {

// Regions from this size on are mapped: their pages cost nothing until a read fills them,
// so a tag that holds a large picture takes no memory for the picture.
constexpr uint64_t kMappedFrom = 1024 * 1024;

}  // namespace

FileBytes::~FileBytes() { releaseRegion(); }

void FileBytes::releaseRegion() {
    if (region_ == nullptr || regionInHead_) return;
    if (regionMapped_) {
        ::munmap(region_, static_cast<size_t>(regionEnd_));
    } else {
        std::free(region_);
    }
    region_ = nullptr;
}

bool FileBytes::readInto(uint64_t offset, unsigned char *destination, size_t count) {
    ++readCount_;
    bytesRead_ += count;
    const int64_t got = source_.readAt(static_cast<int64_t>(offset), destination, count);
    if (got < 0) {
        readError_ = errno != 0 ? errno : EIO;
        return false;
    }
    if (static_cast<size_t>(got) < count) {
        std::memset(destination + got, 0, count - static_cast<size_t>(got));
        cameUpShort_ = true;
    }
    return true;
}

bool FileBytes::readHead() {
    headSize_ = 0;
    headReach_ = 0;
    return readHeadUpTo(kFirstHeadBytes);
}

bool FileBytes::extendHead() { return readHeadUpTo(kHeadBytes); }

bool FileBytes::readHeadUpTo(size_t reach) {
    const uint64_t size = static_cast<uint64_t>(source_.size);
    reach = static_cast<size_t>(std::min<uint64_t>(size, reach));
    // A head that came up short has met the file's end already.
    if (reach <= headReach_ || headSize_ < headReach_) return true;
    const size_t count = reach - headReach_;
    ++readCount_;
    bytesRead_ += count;
    const int64_t got = source_.readAt(static_cast<int64_t>(headReach_), head_ + headReach_, count);
    if (got < 0) {
        readError_ = errno != 0 ? errno : EIO;
        return false;
    }
    // A file that shrank since its size was taken is read as far as it goes.
    headSize_ = headReach_ + static_cast<size_t>(got);
    headReach_ = reach;
    return true;
}

bool FileBytes::readTail() {
    const uint64_t size = static_cast<uint64_t>(source_.size);
    const size_t count = static_cast<size_t>(std::min<uint64_t>(size, kTailBytes));
    tailSize_ = count;
    const uint64_t start = size - count;
    if (start + count <= headSize_) {
        std::memcpy(tail_, head_ + start, count);
        return true;
    }
    if (count == 0) return true;
    ++readCount_;
    bytesRead_ += count;
    // A short read (the file shrank) leaves zeros, where no trailer is found.
    const int64_t got = source_.readAt(static_cast<int64_t>(start), tail_, count);
    if (got >= 0) {
        std::memset(tail_ + got, 0, count - static_cast<size_t>(got));
        return true;
    }
    readError_ = errno != 0 ? errno : EIO;
    return false;
}

bool FileBytes::readLongTail(size_t count) {
    const uint64_t size = static_cast<uint64_t>(source_.size);
    count = static_cast<size_t>(std::min<uint64_t>(size, count));
    std::vector<unsigned char> bytes;
    if (!readRange(size - count, count, bytes)) return false;
    longTail_ = std::move(bytes);
    return true;
}

bool FileBytes::readRange(uint64_t offset, size_t count, std::vector<unsigned char> &out) {
    out.resize(count);
    // Bytes the head already holds (a second tag's header right after a small first) cost no read.
    if (offset <= headSize_ && count <= headSize_ - offset) {
        if (count != 0) std::memcpy(out.data(), head_ + offset, count);
        return true;
    }
    // And those of the tail (an APE tag's items before the trailer).
    const uint64_t tailStart = static_cast<uint64_t>(source_.size) - tailSize_;
    if (tailSize_ != 0 && offset >= tailStart && count <= tailSize_ - (offset - tailStart)) {
        if (count != 0) std::memcpy(out.data(), tail_ + (offset - tailStart), count);
        return true;
    }
    return count == 0 || readInto(offset, out.data(), count);
}

void FileBytes::holdRegion(uint64_t regionEnd, uint64_t dataEnd) {
    releaseRegion();
    present_.clear();
    regionEnd_ = regionEnd;
    dataEnd_ = std::min(dataEnd, regionEnd);
    regionMapped_ = false;
    regionInHead_ = false;
    if (regionEnd <= headReach_) {
        // The head holds it all: nothing more to read, and the bytes past the data read as zero.
        region_ = head_;
        regionInHead_ = true;
        const uint64_t known = std::min<uint64_t>(dataEnd_, headSize_);
        std::memset(region_ + known, 0, static_cast<size_t>(regionEnd - known));
        present_.emplace_back(0, regionEnd);
        return;
    }
    if (regionEnd > SIZE_MAX) throw std::bad_alloc();
    present_.reserve(8);
    if (regionEnd >= kMappedFrom) {
        void *mapped = ::mmap(nullptr, static_cast<size_t>(regionEnd), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        region_ = static_cast<unsigned char *>(mapped);
        regionMapped_ = true;
    } else {
        // Not zero-filled: a byte is read only once `ensure` has brought it in, and the
        // bytes past the data are zeroed below. A cover that is skipped costs no writes.
        region_ = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(regionEnd)));
        if (region_ == nullptr) throw std::bad_alloc();
        if (dataEnd_ < regionEnd) {
            std::memset(region_ + dataEnd_, 0, static_cast<size_t>(regionEnd - dataEnd_));
        }
    }
    const uint64_t fromHead = std::min<uint64_t>({headSize_, dataEnd_, regionEnd});
    std::memcpy(region_, head_, static_cast<size_t>(fromHead));
    // Past the data there is nothing to read: those bytes are zero.
    present_.emplace_back(0, fromHead);
    if (dataEnd_ < regionEnd) present_.emplace_back(dataEnd_, regionEnd);
    if (present_.size() == 2 && present_[0].second >= present_[1].first) {
        present_[0].second = regionEnd;
        present_.pop_back();
    }
}

bool FileBytes::ensure(uint64_t offset, uint64_t count, uint64_t leastRead) {
    if (offset >= regionEnd_) return true;
    const uint64_t end = count > regionEnd_ - offset ? regionEnd_ : offset + count;
    uint64_t at = offset;
    size_t run = 0;
    while (at < end) {
        while (run < present_.size() && present_[run].second <= at) ++run;
        if (run < present_.size() && present_[run].first <= at) {
            at = present_[run].second;
            continue;
        }
        // A gap from `at` to the next present run: read at least kLeastRead of it.
        const uint64_t gapEnd = run < present_.size() ? present_[run].first : regionEnd_;
        const uint64_t readEnd = std::min(gapEnd, std::max(end, at + leastRead));
        if (!readInto(at, region_ + at, static_cast<size_t>(readEnd - at))) return false;
        // Joined to the runs on either side where it touches them.
        const bool joinsBefore = run > 0 && present_[run - 1].second == at;
        const bool joinsAfter = run < present_.size() && present_[run].first == readEnd;
        if (joinsBefore && joinsAfter) {
            present_[run - 1].second = present_[run].second;
            present_.erase(present_.begin() + static_cast<std::ptrdiff_t>(run));
            --run;
        } else if (joinsBefore) {
            present_[run - 1].second = readEnd;
            --run;
        } else if (joinsAfter) {
            present_[run].first = at;
        } else {
            present_.insert(present_.begin() + static_cast<std::ptrdiff_t>(run), {at, readEnd});
        }
        at = readEnd;
    }
    return true;
}

}  // namespace mp3s_impl
