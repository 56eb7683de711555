// tag_merge.hpp -- the keys of a file, ID3v2 first and ID3v1 filling the gaps.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tag_frames.hpp"
#include "bytes/bytes.hpp"

namespace mp3s_impl {

// The ID3v1 fields as people read them: padding gone, texts in UTF-8; null when empty.
struct Id3v1Fields {
    const char *title = nullptr;
    const char *artist = nullptr;
    const char *album = nullptr;
    const char *year = nullptr;
    const char *comment = nullptr;
    int track = 0;        // ID3v1.1 track, 0 for none
    int genre = 255;      // the genre byte, 255 for none
};

using Tags = std::vector<std::pair<const char *, const char *>>;

// A frame (or an APE item) held in binary, listed by its size.
struct BinaryFrame {
    const char *identifier = nullptr;   // "PRIV"; "APE:" and the key for an APE item
    const char *owner = nullptr;        // UFID, PRIV
    const char *description = nullptr;  // GEOB
    uint64_t bytes = 0;
};

struct MergedTags {
    Tags tags;  // key and the values joined with "/", in output order
    std::vector<std::pair<uint32_t, uint32_t>> spans;  // beside tags: first value, count
    std::vector<const char *> values;
    std::vector<BinaryFrame> binary;  // in tag order
    std::vector<std::string> warnings;
};

// `id3v2` holds the tag's frames with their texts shown in UTF-8, or is null; `id3v1` the
// trailer's fields, or null. The keys of kCommonKeys come first in their order, then the keys
// named by a descriptor or an identifier in the order of their first frame. Keys and values
// are kept in `texts`.
MergedTags mergeTags(const TagFrames *id3v2, const Id3v1Fields *id3v1, TextPool &texts);

// Several sources' keys, key by key: the first source that has a key gives all of it (the tag
// at the start, then one appended at the end, then APE, then ID3v1). The keys of kCommonKeys
// come first in their order, then the others in the order in which they first stand.
MergedTags composeTags(std::vector<MergedTags> &sources);

}  // namespace mp3s_impl
