// frame_scan.cpp -- every frame header from the first frame to the audio's end, counted.
#include "frame_scan.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

namespace mp3s_impl {

namespace {

constexpr size_t kScanReadBytes = 1024 * 1024;

}  // namespace

bool scanFrames(const ByteSource &source, uint64_t offset, uint64_t audioEnd, const MpegHeader &first,
                FrameCount &count) {
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[kScanReadBytes]);
    // The held bytes are the file's [held, heldEnd).
    uint64_t held = 0;
    uint64_t heldEnd = 0;
    // A free-format stream keeps its first frame's length, give or take the padding byte.
    const size_t freeLength = first.length - (first.padded ? 1 : 0);
    uint64_t at = offset;
    uint32_t firstBitRate = 0;
    while (at + kMpegHeaderBytes <= audioEnd) {
        if (at < held || at + kMpegHeaderBytes > heldEnd) {
            const size_t wanted = static_cast<size_t>(std::min<uint64_t>(kScanReadBytes, audioEnd - at));
            const int64_t got = source.readAt(static_cast<int64_t>(at), buffer.get(), wanted);
            if (got < 0) return false;
            if (static_cast<size_t>(got) < kMpegHeaderBytes) break;  // the file shrank
            held = at;
            heldEnd = at + static_cast<uint64_t>(got);
        }
        const unsigned char *bytes = buffer.get() + (at - held);
        MpegHeader header;
        if (bytes[0] == 0xFF && readMpegHeader(bytes, header) && header.sameStream(first) &&
            (header.bitRate == 0) == (first.bitRate == 0)) {
            const size_t length = header.length != 0 ? header.length : freeLength + (header.padded ? 1 : 0);
            if (length < kMpegHeaderBytes || at + length > audioEnd) break;
            if (count.frames == 0) firstBitRate = header.bitRate;
            if (header.bitRate != firstBitRate) count.mixedBitRates = true;
            ++count.frames;
            count.bytes += length;
            at += length;
            continue;
        }
        // Not a frame of the stream: on to the next byte that may start one.
        const size_t rest = static_cast<size_t>(heldEnd - at);
        const void *sync = rest > 1 ? std::memchr(bytes + 1, 0xFF, rest - 1) : nullptr;
        at = sync != nullptr ? held + static_cast<uint64_t>(static_cast<const unsigned char *>(sync) - buffer.get())
                             : heldEnd;
    }
    return true;
}

}  // namespace mp3s_impl
