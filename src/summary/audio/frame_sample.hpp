// frame_sample.hpp -- the frames in the bytes at hand: their count, bytes and bit rates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "id3/byte_view.hpp"
#include "mpeg_header.hpp"

namespace mp3s_impl {

struct FrameSample {
    uint64_t frames = 0;
    uint64_t bytes = 0;          // of the frames walked
    uint32_t bitRate = 0;        // the first's
    bool mixedBitRates = false;
    bool secondStream = false;   // a frame holding a Xing, Info or VBRI header came after the first
    uint64_t secondStreamAt = 0; // its offset from the sample's start
};

// Walks the frames of `first`'s stream from the start of `bytes`, stepping over bytes that are
// no frame of it, until the bytes end; `atEnd`: they end where the audio does.
FrameSample sampleFrames(mp3::ByteView bytes, const MpegHeader &first, bool atEnd);

}  // namespace mp3s_impl
