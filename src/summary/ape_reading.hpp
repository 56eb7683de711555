// ape_reading.hpp -- an APE tag's items as tag keys and values, its covers as pictures.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "file_bytes.hpp"
#include "tag_media.hpp"
#include "text_pool.hpp"
#include "trailing_tags.hpp"

namespace mp3s_impl {

struct ApeValues {
    // Key, value in item order; values as stored (UTF-8 in APEv2), several joined with "/".
    std::vector<std::pair<const char *, const char *>> tags;
    bool damaged = false;  // an item past the tag, or a tag past the bound
};

// Reads the APE tag that `trailing` found in a file of `fileSize` bytes. False on a read error.
// Throws std::bad_alloc.
bool readApeTag(FileBytes &bytes, const TrailingTags &trailing, uint64_t fileSize, uint64_t bound,
                bool wantPictureData, TextPool &texts, ApeValues &values, TagMedia &media);

}  // namespace mp3s_impl
