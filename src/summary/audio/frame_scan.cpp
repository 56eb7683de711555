// frame_scan.cpp -- every frame header from the first frame to the audio's end, counted.
#include "frame_scan.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "frame_step.hpp"

namespace mp3s_impl {

namespace {

constexpr size_t kScanReadBytes = 1024 * 1024;

// The file's bytes from `held` to `heldEnd`, in one buffer refilled from the place asked for.
class ScanWindow {
public:
    ScanWindow(const ByteSource &source, uint64_t audioEnd)
        : source_(source), buffer_(new unsigned char[kScanReadBytes]), end_(audioEnd) {}

    uint64_t end() const { return end_; }
    // The bytes from `at` on, at least `wanted` of them unless the audio ends first; empty past
    // the end. False on a read error.
    bool hold(uint64_t at, size_t wanted, mp3::ByteView &bytes) {
        const uint64_t needed = std::min<uint64_t>(at + wanted, end_);
        if (at < held_ || needed > heldEnd_) {
            const size_t count = static_cast<size_t>(std::min<uint64_t>(kScanReadBytes, end_ - at));
            const int64_t got = source_.readAt(static_cast<int64_t>(at), buffer_.get(), count);
            if (got < 0) return false;
            held_ = at;
            heldEnd_ = at + static_cast<uint64_t>(got);
            // A file that shrank ends where its bytes do.
            if (static_cast<size_t>(got) < count) end_ = heldEnd_;
        }
        bytes = mp3::ByteView(buffer_.get() + (at - held_), static_cast<size_t>(heldEnd_ - at));
        return true;
    }

private:
    const ByteSource &source_;
    const std::unique_ptr<unsigned char[]> buffer_;
    uint64_t end_;
    uint64_t held_ = 0;
    uint64_t heldEnd_ = 0;
};

// The samples that come off one stream: its delay, and its padding unless the stream was cut
// before its last frame (fewer frames than its header counts), which held the padding.
class StreamTrim {
public:
    void begin(const AudioHeaders &headers, const FrameCount &count) {
        known_ = headers.hasDelays;
        firstFrame_ = count.frames;
        if (!known_) return;
        delay_ = headers.encoderDelay;
        padding_ = headers.encoderPadding;
        counted_ = headers.hasFrames ? headers.frames : 0;
    }
    void end(FrameCount &count) const {
        if (!known_) return;
        count.trimmed = true;
        const bool whole = count.frames - firstFrame_ >= counted_;
        count.trimmedSamples += uint64_t{delay_} + (whole ? padding_ : 0);
    }

private:
    bool known_ = false;
    uint64_t firstFrame_ = 0;
    uint32_t delay_ = 0;
    uint32_t padding_ = 0;
    uint64_t counted_ = 0;
};

// The next place a frame may start, past the byte at `at` that starts none.
uint64_t nextSync(mp3::ByteView bytes, uint64_t at) {
    const void *sync = bytes.size() > 1 ? std::memchr(bytes.data() + 1, 0xFF, bytes.size() - 1) : nullptr;
    return sync != nullptr ? at + static_cast<uint64_t>(static_cast<const uint8_t *>(sync) - bytes.data())
                           : at + bytes.size();
}

}  // namespace

bool scanFrames(const ByteSource &source, uint64_t offset, uint64_t audioEnd, const MpegHeader &first,
                const AudioHeaders &headers, FrameCount &count) {
    ScanWindow window(source, audioEnd);
    const size_t lookahead = first.freeFormat ? kFreeStepBytes : kHeaderStepBytes;
    StreamTrim trim;
    trim.begin(headers, count);
    uint64_t at = offset;
    mp3::ByteView bytes;
    while (at + kMpegHeaderBytes <= window.end()) {
        if (!window.hold(at, lookahead, bytes)) return false;
        if (bytes.size() < kMpegHeaderBytes) break;
        const FrameStep step = stepFrame(bytes, first, at + bytes.size() == window.end());
        if (step.kind != StepKind::Frame) {
            // Not a frame of the stream: on to the next byte that may start one.
            at = nextSync(bytes, at);
            continue;
        }
        if (step.length < kMpegHeaderBytes || at + step.length > window.end()) break;
        if (holdsFrameCountHeader(bytes, step.header)) {
            // Another stream begins: its header frame is no audio, and its own delays count.
            if (!window.hold(at, step.length, bytes)) return false;
            ++count.streams;
            trim.end(count);
            trim.begin(readAudioHeaders(bytes, step.header), count);
            at += step.length;
            continue;
        }
        if (count.frames == 0) count.bitRate = step.header.bitRate;
        if (step.header.bitRate != count.bitRate) count.mixedBitRates = true;
        ++count.frames;
        count.bytes += step.length;
        at += step.length;
    }
    trim.end(count);
    return true;
}

}  // namespace mp3s_impl
