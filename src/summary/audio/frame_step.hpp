// frame_step.hpp -- one frame of a stream, where a walk over its frames stands.
#pragma once

#include <cstddef>
#include <cstdint>

#include "id3/byte_view.hpp"
#include "mpeg_header.hpp"

namespace mp3s_impl {

// The bytes a step may look at past its place: a free-format frame's longest length and the
// next header, which its length is measured by.
constexpr size_t kLongestFreeFrame = 4096;
constexpr size_t kFreeStepBytes = kLongestFreeFrame + kMpegHeaderBytes;
// A free-format frame is at least this long (8 kbit/s does not go free).
constexpr size_t kShortestFreeFrame = 48;
// Enough of a frame to tell whether it holds a Xing, Info or VBRI header.
constexpr size_t kHeaderStepBytes = 4 + 32 + 4 + 4;

enum class StepKind {
    Frame,     // a frame of the stream, `length` bytes
    NotFrame,  // no frame of the stream starts here
    NeedMore,  // a free-format frame whose end the bytes do not show
};

struct FrameStep {
    StepKind kind = StepKind::NotFrame;
    size_t length = 0;
    MpegHeader header;
};

// The frame of `first`'s stream at the start of `bytes`. A free-format frame ends at the next
// free-format header of the stream, at its first frame's length (the padding byte aside) when
// one stands there, else at the nearest; `atEnd`: the bytes end where the audio does, so that
// the last free-format frame has the stream's length.
FrameStep stepFrame(mp3::ByteView bytes, const MpegHeader &first, bool atEnd);

}  // namespace mp3s_impl
