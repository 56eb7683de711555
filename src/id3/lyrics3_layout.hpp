// lyrics3_layout.hpp -- where a Lyrics3 block (version 1 or 2.00) ending at a given place starts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "id3/byte_view.hpp"

namespace mp3 {

enum class Lyrics3Version { kNone, kV1, kV2 };

struct Lyrics3Block {
    Lyrics3Version version = Lyrics3Version::kNone;
    size_t size = 0;  // from "LYRICSBEGIN" to the end marker's end
    // Not found, but an end marker stands there: the bytes that would show the whole block.
    size_t wanted = 0;
};

// `before` holds the bytes that end where the block would end (in front of an ID3v1
// trailer). A block that starts before them is not found; `wanted` then says how far back
// it may reach.
Lyrics3Block findLyrics3Block(ByteView before);

}  // namespace mp3
