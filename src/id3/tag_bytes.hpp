// tag_bytes.hpp -- the bytes of an ID3v2 tag, all in memory or brought in as the walk needs them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "id3/byte_view.hpp"

namespace mp3 {

// How a tag that is not all in memory yet gets the bytes a walk is about to read.
// `ensure` makes bytes [offset, offset + count) of the tag present (clamped to its
// end) and returns false when they cannot be read.
// `ensureFew` does the same in a read of no more than is missing, for the first bytes of a
// body whose rest is passed over (a picture's header).
struct TagLoading {
    bool (*ensure)(void *self, size_t offset, size_t count);
    void *self;
    bool (*ensureFew)(void *self, size_t offset, size_t count);
};

// A writable window over the tag: unsynchronisation is undone in place. Without a
// loading, every byte is present from the start.
class TagBytes {
public:
    TagBytes(uint8_t *data, size_t size, const TagLoading *loading)
        : data_(data), size_(size), loading_(loading) {}

    uint8_t *data() const { return data_; }
    size_t size() const { return size_; }
    ByteView view() const { return ByteView(data_, size_); }

    bool ensure(size_t offset, size_t count) const {
        return loading_ == nullptr || loading_->ensure(loading_->self, origin_ + offset, count);
    }
    bool ensureFew(size_t offset, size_t count) const {
        if (loading_ == nullptr) return true;
        return (loading_->ensureFew != nullptr ? loading_->ensureFew : loading_->ensure)(
            loading_->self, origin_ + offset, count);
    }

    // The window from `offset` on; what `ensure` is asked moves with it.
    void dropFront(size_t offset) {
        data_ += offset;
        size_ -= offset;
        origin_ += offset;
    }
    void cutTo(size_t size) { size_ = size; }
    // Once every byte is present, nothing needs bringing in.
    void present() { loading_ = nullptr; }

private:
    uint8_t *data_;
    size_t size_;
    size_t origin_ = 0;
    const TagLoading *loading_;
};

}  // namespace mp3
