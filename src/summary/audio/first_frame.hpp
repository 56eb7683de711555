// first_frame.hpp -- where a file's MPEG audio starts: a frame header confirmed by the next one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mpeg_header.hpp"

namespace mp3s_impl {

// How far past its start (the tag's end, or offset 0) the audio's first frame may lie.
constexpr size_t kFrameSearchBytes = 64 * 1024;
// The bytes a search needs past its start to decide: the window, a frame, the next header.
constexpr size_t kFrameSearchWindow = kFrameSearchBytes + kLongestMpegFrame + kMpegHeaderBytes;

struct FirstFrame {
    uint64_t offset = 0;  // in the file
    MpegHeader header;    // a free-format frame has its length from the distance to the next
};

enum class FrameSearch { Found, NotFound, NeedMore };

// Searches `bytes`, the file's bytes from `start` on (`size` of them, fewer than the window
// when the file ends or the caller holds no more), for a frame header followed, where its
// length says, by a header of the same version, layer and sample rate, or by `audioEnd`, the
// file offset where the audio ends. NeedMore when bytes the search needs are not among them.
FrameSearch findFirstFrame(const unsigned char *bytes, size_t size, uint64_t start,
                           uint64_t audioEnd, FirstFrame &frame);

}  // namespace mp3s_impl
