// trailing_tags.hpp -- the tags at a file's end, found from the end: ID3v1, Lyrics3, APE, an
// appended ID3v2.4 tag, in the order in which they stand.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ape_tag.hpp"
#include "id3/lyrics3_layout.hpp"
#include "id3/tag_header.hpp"

namespace mp3s_impl {

struct TrailingTags {
    bool hasId3v1 = false;
    bool id3v11 = false;  // the trailer holds a track
    mp3::Lyrics3Version lyrics3 = mp3::Lyrics3Version::kNone;
    uint64_t lyrics3Start = 0;   // file offset of "LYRICSBEGIN"
    bool hasApe = false;
    ApeFooter ape;
    uint64_t apeItemsStart = 0;  // file offset of the first item
    uint64_t apeStart = 0;       // file offset of the tag, its header included
    bool hasAppended = false;    // an ID3v2.4 tag found by its footer
    mp3::TagHeader appended;
    uint64_t appendedStart = 0;  // file offset of its header
    uint64_t audioEnd = 0;       // where the trailing tags begin
    // A tag whose stated size reaches before the file or into another tag: what can be
    // read of the others is kept.
    bool damaged = false;
};

// Looks at `end`, the last `endSize` bytes of a file of `fileSize` bytes (endSize <= fileSize).
// A tag whose footer lies in front of those bytes is not seen; `wanted` then says how many
// bytes from the end would show it (0 when none are wanted).
TrailingTags findTrailingTags(const unsigned char *end, size_t endSize, uint64_t fileSize,
                              uint64_t &wanted);

}  // namespace mp3s_impl
