// frame_scan.hpp -- every frame header from the first frame to the audio's end, counted.
#pragma once

#include <cstdint>

#include "file/file_stream.hpp"
#include "mpeg_header.hpp"

namespace mp3s_impl {

struct FrameCount {
    uint64_t frames = 0;
    uint64_t bytes = 0;        // of the frames counted
    bool mixedBitRates = false;
};

// Walks the frames of `first`'s stream from `offset` to `audioEnd` in large sequential reads
// of bounded size, stepping over bytes that are no frame of it; a frame cut by the audio's end
// is not counted. False on a read error, with errno set.
bool scanFrames(const ByteSource &source, uint64_t offset, uint64_t audioEnd, const MpegHeader &first,
                FrameCount &count);

}  // namespace mp3s_impl
