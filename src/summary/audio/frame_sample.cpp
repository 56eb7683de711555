// frame_sample.cpp -- the frames in the bytes at hand: their count, bytes and bit rates.
#include "frame_sample.hpp"

#include <cstring>

#include "audio_headers.hpp"
#include "frame_step.hpp"

namespace mp3s_impl {

FrameSample sampleFrames(mp3::ByteView bytes, const MpegHeader &first, bool atEnd) {
    FrameSample sample;
    size_t at = 0;
    while (at + kMpegHeaderBytes <= bytes.size()) {
        const mp3::ByteView rest = bytes.after(at);
        const FrameStep step = stepFrame(rest, first, atEnd);
        if (step.kind == StepKind::NeedMore) break;
        if (step.kind == StepKind::NotFrame) {
            const void *sync = std::memchr(rest.data() + 1, 0xFF, rest.size() - 1);
            if (sync == nullptr) break;
            at = static_cast<size_t>(static_cast<const uint8_t *>(sync) - bytes.data());
            continue;
        }
        // A frame cut by the bytes' end tells its bit rate but not its bytes.
        if (step.length < kMpegHeaderBytes || step.length > rest.size()) break;
        if (holdsFrameCountHeader(rest, step.header)) {
            if (!sample.secondStream) sample.secondStreamAt = at;
            sample.secondStream = true;
        } else {
            if (sample.frames == 0) sample.bitRate = step.header.bitRate;
            if (step.header.bitRate != sample.bitRate) sample.mixedBitRates = true;
            ++sample.frames;
            sample.bytes += step.length;
        }
        at += step.length;
    }
    return sample;
}

}  // namespace mp3s_impl
