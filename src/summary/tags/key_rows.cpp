// key_rows.cpp -- kCommonKeys grouped by key and found by identifier, and a tag's frames
// sorted into its rows.
#include "key_rows.hpp"

#include <cstring>

#include "id3/frame_identifier_words.hpp"
#include "id3v1_keys.hpp"

namespace mp3s_impl {

// Groups the rows of kCommonKeys by key, chains them by identifier hash for lookup, and sorts a
// tag's frames into them with a stable counting sort. The grouping is built on first use and
// shared; a FramesByRow collects hits with take() and can be read only after one call of place().
const KeyRows &KeyRows::get() {
    static const KeyRows rows;
    return rows;
}

KeyRows::KeyRows() {
    firstInBucket_.fill(kNoRow);
    for (size_t row = 0; row < kCommonKeyCount; ++row) {
        words_[row] = mp3::identifierWordOf(kCommonKeys[row].frame);
        int16_t &head = firstInBucket_[bucketOf(words_[row])];
        nextInBucket_[row] = head;
        head = static_cast<int16_t>(row);
        // A new key starts where the name changes, so rows of one key must stand next to each
        // other in kCommonKeys.
        if (row == 0 || std::strcmp(kCommonKeys[row].key, kCommonKeys[row - 1].key) != 0) {
            firstRow_.push_back(row);
            id3v1Row_.push_back(id3v1RowOfKey(kCommonKeys[row].key));
        }
        keyOfRow_[row] = firstRow_.size() - 1;
    }
    firstRow_.push_back(kCommonKeyCount);
}

void FramesByRow::place(const KeyRows &rows) {
    keyHasFrames_.assign(rows.keyCount(), false);
    for (const Hit &hit : hits_) {
        ++spans_[hit.row].second;
        keyHasFrames_[rows.keyOf(hit.row)] = true;
    }
    size_t offset = 0;
    for (auto &span : spans_) {
        span.first = offset;
        offset += span.second;
    }
    placed_.resize(hits_.size());
    std::array<size_t, kCommonKeyCount> next{};
    for (size_t row = 0; row < kCommonKeyCount; ++row) next[row] = spans_[row].first;
    for (const Hit &hit : hits_) placed_[next[hit.row]++] = hit.frame;
    // Assigning a new vector gives the hits' memory back, which clear() would not.
    hits_ = std::vector<Hit>();
}

}  // namespace mp3s_impl
