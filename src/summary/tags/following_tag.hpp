// following_tag.hpp -- a second ID3v2 tag right after the first, as taggers leave one when they
// write a new tag in front of an old one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bytes/bytes.hpp"
#include "id3/tag_header.hpp"
#include "media/media.hpp"
#include "tag_frames.hpp"

namespace mp3s_impl {

struct FollowingTag {
    bool found = false;
    mp3::TagHeader header;
    uint64_t end = 0;  // the file offset after it
    TagFrames frames;
};

// Looks at `offset`, where the first tag ends, for a tag that ends by `audioEnd` (where the
// tags at the end begin); reads it whole when it fits `bound`, else says so in `warnings`.
// False on a read error. Throws std::bad_alloc.
bool readFollowingTag(FileBytes &bytes, uint64_t offset, uint64_t audioEnd, uint64_t bound,
                      bool wantPictureData, TextPool &texts, TagMedia &media,
                      std::vector<std::string> &warnings, FollowingTag &tag);

}  // namespace mp3s_impl
