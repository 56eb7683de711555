// first_frame.hpp -- where a file's MPEG audio starts: a frame header confirmed by the next one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mpeg_header.hpp"

namespace mp3s_impl {

// How far past its start (the tag's end, or offset 0) the audio's first frame is looked for at
// first, and how far at most, in two more windows, when the first holds none.
constexpr size_t kFrameSearchBytes = 64 * 1024;
constexpr size_t kFarSearchBytes = 1024 * 1024;
// Past the first window a frame counts only with this many frames after it: over that much
// of what may be any kind of data, one header that a second follows is found by chance.
constexpr int kFarConfirmations = 4;
// The bytes a search needs past the place it looks at: a frame, the next header.
constexpr size_t kFrameCheckBytes = kLongestMpegFrame + kMpegHeaderBytes;
constexpr size_t kFrameSearchWindow = kFrameSearchBytes + kFrameCheckBytes;
// The bytes past the farthest place looked at that a far search's confirmations need.
constexpr size_t kFarCheckBytes = kFarConfirmations * kLongestMpegFrame + kMpegHeaderBytes;

struct FirstFrame {
    uint64_t offset = 0;  // in the file
    MpegHeader header;    // a free-format frame has its length from the distance to the next
};

enum class FrameSearch { Found, NotFound, NeedMore };

// Where a search looks: the frames that may start in its first `searchBytes`, and how many
// headers of the same version, layer and sample rate must follow a frame, each where the one
// before it ends (or the audio's end), for it to count.
struct SearchReach {
    size_t searchBytes = kFrameSearchBytes;
    int confirmations = 1;
};

// Searches `bytes`, the file's bytes from `start` on (`size` of them, fewer than the window
// when the file ends or the caller holds no more), for a frame header followed as `reach` asks,
// `audioEnd` being the file offset where the audio ends. NeedMore when bytes the search needs
// are not among them.
FrameSearch findFirstFrame(const unsigned char *bytes, size_t size, uint64_t start, uint64_t audioEnd,
                           FirstFrame &frame, SearchReach reach = SearchReach{});

}  // namespace mp3s_impl
