// first_frame.cpp -- where a file's MPEG audio starts: a frame header confirmed by the next one.
#include "first_frame.hpp"

#include <algorithm>

namespace mp3s_impl {

namespace {

// A free-format frame is at least this long (8 kbit/s does not go free) and at most this.
constexpr size_t kShortestFreeFrame = 48;
constexpr size_t kLongestFreeFrame = 4096;

enum class Check { Yes, No, Unknown };

// The next frame after a free-format one: the first header of the same stream, also free.
Check confirmFree(const unsigned char *bytes, size_t size, size_t at, bool haveAll, MpegHeader &header) {
    const size_t last = std::min(at + kLongestFreeFrame, size >= kMpegHeaderBytes ? size - kMpegHeaderBytes : 0);
    for (size_t next = at + kShortestFreeFrame; next <= last; ++next) {
        if (bytes[next] != 0xFF) continue;
        MpegHeader following;
        if (!readMpegHeader(bytes + next, following) || !following.sameStream(header) ||
            following.bitRate != 0) {
            continue;
        }
        const size_t unpadded = next - at - (header.padded ? 1 : 0);
        header.length = next - at;
        const uint32_t slot = header.layer == 1 ? 4 : 1;
        const uint32_t perFrame = header.layer == 1 ? 12 : header.samples / 8;
        header.bitRate = static_cast<uint32_t>(uint64_t{unpadded} / slot * header.sampleRate / perFrame);
        return Check::Yes;
    }
    return at + kLongestFreeFrame + kMpegHeaderBytes <= size || haveAll ? Check::No : Check::Unknown;
}

}  // namespace

FrameSearch findFirstFrame(const unsigned char *bytes, size_t size, uint64_t start,
                           uint64_t audioEnd, FirstFrame &frame) {
    const uint64_t available = audioEnd > start ? audioEnd - start : 0;
    size = static_cast<size_t>(std::min<uint64_t>(size, available));
    // The bytes held reach the audio's end: nothing more could be asked for.
    const bool haveAll = size == available;
    bool unsure = false;
    const size_t limit = std::min(size, kFrameSearchBytes);
    for (size_t at = 0; at < limit && at + kMpegHeaderBytes <= size; ++at) {
        if (bytes[at] != 0xFF) continue;
        MpegHeader header;
        if (!readMpegHeader(bytes + at, header)) continue;
        Check check = Check::No;
        if (header.length == 0) {
            check = confirmFree(bytes, size, at, haveAll, header);
        } else if (at + header.length + kMpegHeaderBytes <= size) {
            MpegHeader next;
            check = readMpegHeader(bytes + at + header.length, next) && next.sameStream(header)
                        ? Check::Yes
                        : Check::No;
        } else if (at + header.length == size && haveAll) {
            // A frame that ends where the audio does has nothing after it to check.
            check = Check::Yes;
        } else if (!haveAll) {
            check = Check::Unknown;
        }
        if (check == Check::Unknown) {
            unsure = true;
            continue;
        }
        if (check == Check::Yes) {
            if (unsure) return FrameSearch::NeedMore;  // an earlier candidate may be the one
            frame.offset = start + at;
            frame.header = header;
            return FrameSearch::Found;
        }
    }
    if (unsure) return FrameSearch::NeedMore;
    return haveAll || size >= kFrameSearchBytes + kMpegHeaderBytes ? FrameSearch::NotFound
                                                              : FrameSearch::NeedMore;
}

}  // namespace mp3s_impl
