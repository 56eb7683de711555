// frame_scan.hpp -- every frame header from the first frame to the audio's end, counted.
#pragma once

#include <cstdint>

#include "audio_headers.hpp"
#include "bytes/bytes.hpp"
#include "mpeg_header.hpp"

namespace mp3s_impl {

struct FrameCount {
    uint64_t frames = 0;       // audio frames: a stream's Xing, Info or VBRI frame is none
    uint64_t bytes = 0;        // of the frames counted
    uint32_t bitRate = 0;      // the first counted frame's
    bool mixedBitRates = false;
    uint32_t streams = 1;      // a header frame after the first frame starts another
    bool trimmed = false;      // some stream's LAME extension gave its delay and padding
    uint64_t trimmedSamples = 0;  // the sum of those delays and paddings
};

// Walks the frames of `first`'s stream from `offset` to `audioEnd` in large sequential reads
// of bounded size, stepping over bytes that are no frame of it; a frame cut by the audio's end
// is not counted. `headers` are the first frame's. False on a read error, with errno set.
bool scanFrames(const ByteSource &source, uint64_t offset, uint64_t audioEnd, const MpegHeader &first,
                const AudioHeaders &headers, FrameCount &count);

}  // namespace mp3s_impl
