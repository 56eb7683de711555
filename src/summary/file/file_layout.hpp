// file_layout.hpp -- where a file's tags stand, as its head and tail show them.
#pragma once

#include <cstdint>
#include <vector>

#include "bytes/bytes.hpp"
#include "id3/byte_view.hpp"
#include "id3/tag_header.hpp"
#include "tags/tags.hpp"

namespace mp3s_impl {

// What the first reads told of the file.
struct FileLayout {
    int64_t size = 0;
    bool hasHeader = false;
    mp3::TagHeader header;
    bool hasTrailer = false;
    mp3::ByteView trailer;  // the 128 bytes, in the tail
    int64_t tagEnd = 0;     // the file offset after the claimed tag
    bool truncated = false;  // the claim runs into the trailer or past the file
    bool tagReadable = false;  // within the per-file bound
    bool hasFollowing = false;      // a second ID3v2 tag right after the first, once read
    mp3::TagHeader following;
    TrailingTags trailing;     // what the tail shows of the tags at the end
};

// The layout of a file of `size` bytes whose head and tail `bytes` holds, reading more of its end
// once when a Lyrics3 block reaches past the tail; `bound` is the per-file memory bound that a
// tag at the start must fit. False on a read error.
bool readLayout(FileBytes &bytes, int64_t size, uint64_t bound, FileLayout &layout);

// What the file holds, in file order: "id3v2.3", "apev2", "lyrics3v2", "id3v1.1", ...
std::vector<const char *> tagTypesOf(const FileLayout &layout);

}  // namespace mp3s_impl
