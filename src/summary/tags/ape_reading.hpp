// ape_reading.hpp -- an APE tag's items as tag keys and values, its covers as pictures.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "bytes/bytes.hpp"
#include "media/media.hpp"
#include "tag_merge.hpp"
#include "trailing_tags.hpp"

namespace mp3s_impl {

// One item's key and its values as stored (UTF-8 in APEv2, where a zero byte parts them).
struct ApeItemValues {
    const char *key;
    std::vector<const char *> values;
};

struct ApeValues {
    std::vector<ApeItemValues> items;  // in item order
    std::vector<BinaryFrame> binary;   // the binary items but covers, as "APE:Key"
    bool damaged = false;              // an item past the tag, or a tag past the bound
};

// Reads the APE tag that `trailing` found in a file of `fileSize` bytes. False on a read error.
// Throws std::bad_alloc.
bool readApeTag(FileBytes &bytes, const TrailingTags &trailing, uint64_t fileSize, uint64_t bound,
                bool wantPictureData, TextPool &texts, ApeValues &values, TagMedia &media);

}  // namespace mp3s_impl
