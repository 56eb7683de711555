// first_frame.cpp -- where a file's MPEG audio starts: a frame header confirmed by the next one.
#include "first_frame.hpp"

#include <algorithm>

#include "frame_step.hpp"
#include "id3/byte_view.hpp"

namespace mp3s_impl {

namespace {

enum class Check { Yes, No, Unknown };

bool headerAt(mp3::ByteView bytes, size_t at, MpegHeader &header) {
    return bytes.at(at) == 0xFF && readMpegHeader(bytes.after(at), header);
}

// The next frame after a free-format one: the first header of the same stream, also free.
Check confirmFree(mp3::ByteView bytes, size_t at, bool haveAll, MpegHeader &header) {
    const size_t size = bytes.size();
    const size_t last = std::min(at + kLongestFreeFrame, size >= kMpegHeaderBytes ? size - kMpegHeaderBytes : 0);
    for (size_t next = at + kShortestFreeFrame; next <= last; ++next) {
        MpegHeader following;
        if (!headerAt(bytes, next, following) || !following.sameStream(header) || following.bitRate != 0) {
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

// The headers that follow the frame at `at`, each where the one before it ends.
Check confirm(mp3::ByteView bytes, size_t at, bool haveAll, int confirmations, MpegHeader &header) {
    // A free-format pair turns up by chance too often in a mebibyte of other data: the far
    // search, which asks for more than one confirmation, takes none.
    if (header.length == 0) return confirmations > 1 ? Check::No : confirmFree(bytes, at, haveAll, header);
    size_t place = at;
    size_t length = header.length;
    for (int count = 0; count < confirmations; ++count) {
        const size_t next = place + length;
        MpegHeader following;
        if (next + kMpegHeaderBytes <= bytes.size()) {
            if (!headerAt(bytes, next, following) || !following.sameStream(header)) return Check::No;
            if (count + 1 == confirmations) return Check::Yes;
            // A chain of free-format frames is measured by confirmFree alone.
            if (following.length == 0) return Check::No;
            place = next;
            length = following.length;
            continue;
        }
        // A frame that ends where the audio does has nothing after it to check.
        if (next == bytes.size() && haveAll) return Check::Yes;
        return haveAll ? Check::No : Check::Unknown;
    }
    return Check::Yes;
}

}  // namespace

FrameSearch findFirstFrame(const unsigned char *data, size_t size, uint64_t start, uint64_t audioEnd,
                           FirstFrame &frame, SearchReach reach) {
    const uint64_t available = audioEnd > start ? audioEnd - start : 0;
    const mp3::ByteView bytes(data, static_cast<size_t>(std::min<uint64_t>(size, available)));
    // The bytes held reach the audio's end: nothing more could be asked for.
    const bool haveAll = bytes.size() == available;
    bool unsure = false;
    const size_t limit = std::min(bytes.size(), reach.searchBytes);
    for (size_t at = 0; at < limit && at + kMpegHeaderBytes <= bytes.size(); ++at) {
        MpegHeader header;
        if (!headerAt(bytes, at, header)) continue;
        const Check check = confirm(bytes, at, haveAll, reach.confirmations, header);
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
    return haveAll || bytes.size() >= reach.searchBytes + kMpegHeaderBytes ? FrameSearch::NotFound
                                                                            : FrameSearch::NeedMore;
}

}  // namespace mp3s_impl
