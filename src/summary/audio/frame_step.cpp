// frame_step.cpp -- one frame of a stream, where a walk over its frames stands.
#include "frame_step.hpp"

namespace mp3s_impl {

namespace {

bool freeFrameAt(mp3::ByteView bytes, size_t at, const MpegHeader &first) {
    MpegHeader next;
    return bytes.at(at) == 0xFF && readMpegHeader(bytes.after(at), next) && next.sameStream(first) &&
           next.freeFormat;
}

// A free-format frame's length: the distance to the next header of the stream.
FrameStep freeStep(mp3::ByteView bytes, const MpegHeader &first, bool atEnd, FrameStep step) {
    const size_t usual = first.length - (first.padded ? 1 : 0) + (step.header.padded ? 1 : 0);
    if (freeFrameAt(bytes, usual, first) || (atEnd && usual == bytes.size())) {
        step.length = usual;
        return step;
    }
    const size_t last = bytes.size() >= kMpegHeaderBytes ? bytes.size() - kMpegHeaderBytes : 0;
    for (size_t next = kShortestFreeFrame; next <= last && next <= kLongestFreeFrame; ++next) {
        if (freeFrameAt(bytes, next, first)) {
            step.length = next;
            return step;
        }
    }
    if (atEnd || bytes.size() >= kFreeStepBytes) {
        // The last frame, or one that no frame of the stream follows: the stream's usual length.
        step.length = usual;
        return step;
    }
    step.kind = StepKind::NeedMore;
    return step;
}

}  // namespace

FrameStep stepFrame(mp3::ByteView bytes, const MpegHeader &first, bool atEnd) {
    FrameStep step;
    if (bytes.at(0) != 0xFF || !readMpegHeader(bytes, step.header) || !step.header.sameStream(first) ||
        step.header.freeFormat != first.freeFormat) {
        return step;
    }
    step.kind = StepKind::Frame;
    if (!first.freeFormat) {
        step.length = step.header.length;
        return step;
    }
    return freeStep(bytes, first, atEnd, step);
}

}  // namespace mp3s_impl
