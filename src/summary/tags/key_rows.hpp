// key_rows.hpp -- kCommonKeys grouped by key and found by identifier, and a tag's frames
// sorted into its rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common_keys.hpp"

namespace mp3s_impl {

// The key table worked out once per process.
class KeyRows {
public:
    static const KeyRows &get();

    size_t keyCount() const { return firstRow_.size() - 1; }
    size_t firstRowOf(size_t key) const { return firstRow_[key]; }
    size_t endRowOf(size_t key) const { return firstRow_[key + 1]; }
    size_t keyOf(size_t row) const { return keyOfRow_[row]; }
    // The row of kId3v1Keys that fills `key`, or -1.
    int id3v1RowOf(size_t key) const { return id3v1Row_[key]; }

    // Calls `visit(row)` for each row whose identifier has `word`.
    template <class Visit>
    void forEachRowOf(uint32_t word, Visit visit) const {
        for (int16_t row = firstInBucket_[bucketOf(word)]; row != kNoRow;
             row = nextInBucket_[static_cast<size_t>(row)]) {
            if (words_[static_cast<size_t>(row)] == word) visit(static_cast<size_t>(row));
        }
    }

private:
    static constexpr size_t kBuckets = 256;
    static constexpr int16_t kNoRow = -1;
    static size_t bucketOf(uint32_t word) { return (word * 2654435761u) >> 24; }

    KeyRows();

    std::array<uint32_t, kCommonKeyCount> words_{};
    std::array<int16_t, kBuckets> firstInBucket_{};
    std::array<int16_t, kCommonKeyCount> nextInBucket_{};
    std::array<size_t, kCommonKeyCount> keyOfRow_{};
    std::vector<size_t> firstRow_;  // per key, and one past the last row at the end
    std::vector<int> id3v1Row_;     // per key
};

// Each row's frames in tag order: taken one by one, then placed row by row by counting.
class FramesByRow {
public:
    void take(size_t row, size_t frame) {
        hits_.push_back(Hit{static_cast<uint32_t>(row), static_cast<uint32_t>(frame)});
    }
    void reserve(size_t count) { hits_.reserve(count); }
    void place(const KeyRows &rows);

    size_t count(size_t row) const { return spans_[row].second; }
    const uint32_t *begin(size_t row) const { return placed_.data() + spans_[row].first; }
    const uint32_t *end(size_t row) const { return begin(row) + count(row); }
    bool keyHasFrames(size_t key) const { return keyHasFrames_[key]; }

private:
    struct Hit {
        uint32_t row;
        uint32_t frame;
    };
    std::vector<Hit> hits_;
    std::vector<uint32_t> placed_;  // the frames of the hits, row by row
    std::array<std::pair<size_t, size_t>, kCommonKeyCount> spans_{};  // per row: start, count
    std::vector<bool> keyHasFrames_;
};

}  // namespace mp3s_impl
