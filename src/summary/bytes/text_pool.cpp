// text_pool.cpp -- bump copies into chunks that grow to 64 KiB; long texts get a chunk of their own.
#include "text_pool.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace mp3s_impl {

namespace {

constexpr size_t kChunkBytes = 64 * 1024;
// Most files' texts fit in the first chunk: it starts small, and each next one doubles.
constexpr size_t kFirstChunkBytes = 2 * 1024;

}  // namespace

const char *TextPool::copy(std::string_view text) {
    if (text.empty()) return "";
    const size_t needed = text.size() + 1;
    char *place = nullptr;
    // Room for the chunk's pointer first, so that a chunk is never allocated and then lost.
    if (chunks_.size() == chunks_.capacity()) chunks_.reserve(chunks_.size() * 2 + 4);
    if (needed > kChunkBytes / 4) {
        // A long text in its own chunk keeps the current one filling up.
        chunks_.emplace_back(new char[needed]);
        place = chunks_.back().get();
        if (chunks_.size() >= 2) std::swap(chunks_.back(), chunks_[chunks_.size() - 2]);
    } else {
        if (capacity_ - used_ < needed) {
            const size_t grown = capacity_ == 0 ? kFirstChunkBytes
                                                : std::min(capacity_ * 2, kChunkBytes);
            const size_t size = std::max(grown, needed);
            chunks_.emplace_back(new char[size]);
            used_ = 0;
            capacity_ = size;
        }
        place = chunks_.back().get() + used_;
        used_ += needed;
    }
    std::memcpy(place, text.data(), text.size());
    place[text.size()] = '\0';
    return place;
}

}  // namespace mp3s_impl
