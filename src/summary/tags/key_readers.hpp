// key_readers.hpp -- for each way a row of kCommonKeys reads its frames, which frames it takes
// and how it gives its key's values.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common_keys.hpp"
#include "key_rows.hpp"
#include "tag_frames.hpp"
#include "value_gathering.hpp"

namespace mp3s_impl {

// What a reader sees of one key: the tag, its frames row by row, the row that gives the key.
struct KeyRead {
    const TagFrames &tag;
    const FramesByRow &rows;
    size_t row;       // the row that gives the key
    size_t firstRow;  // the key's rows run from firstRow to endRow
    size_t endRow;
    ValueGathering &values;
    std::vector<std::string> &warnings;

    const TagFrame &firstFrameOf(size_t ofRow) const { return tag.frames[*rows.begin(ofRow)]; }
};

struct KeyReader {
    KeyReading reading;
    // Whether a frame of the row's identifier is the row's; `chosenComment` says whether it
    // is the COMM chosen by the reader's rule.
    bool (*takes)(const TagFrame &frame, bool chosenComment);
    // Adds the key's values from the frames of `read.row`; null for a part of another row's
    // key (the day and month, the time of a date), which gives no key alone.
    void (*read)(const KeyRead &read);
};

const KeyReader &readerOf(KeyReading reading);

}  // namespace mp3s_impl
