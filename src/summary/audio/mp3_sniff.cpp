// mp3_sniff.cpp -- finds a file's MPEG audio in the bytes at hand, reading its search windows if need be.
#include "mp3_sniff.hpp"

#include <algorithm>

namespace mp3s_impl {

namespace {

// The windows past the first, as offsets from the search's start: where each begins and how
// far its frames may start. The first window holds no audio in nearly every file that has
// some; these are read for the files with long junk in front of their audio.
struct FarWindow {
    size_t from;
    size_t searchBytes;
};
constexpr FarWindow kFarWindows[] = {
    {kFrameSearchBytes, 256 * 1024 - kFrameSearchBytes},
    {256 * 1024, kFarSearchBytes - 256 * 1024},
};

SniffResult foundIn(const unsigned char *bytes, size_t size, uint64_t start, FoundAudio &found) {
    const size_t at = static_cast<size_t>(found.frame.offset - start);
    found.bytes = bytes + at;
    found.size = size - at;
    return SniffResult::Mp3;
}

// Reads `count` bytes at `offset` into `window` and searches them as `reach` says.
SniffResult searchRead(const ByteSource &source, uint64_t offset, size_t count, uint64_t audioEnd,
                       SearchReach reach, std::vector<unsigned char> &window, FoundAudio &found) {
    window.resize(count);
    const int64_t got = source.readAt(static_cast<int64_t>(offset), window.data(), count);
    if (got < 0) return SniffResult::ReadError;
    window.resize(static_cast<size_t>(got));
    // A file that shrank is searched as far as it goes.
    const uint64_t end = static_cast<size_t>(got) < count ? offset + static_cast<uint64_t>(got) : audioEnd;
    if (findFirstFrame(window.data(), window.size(), offset, end, found.frame, reach) != FrameSearch::Found) {
        return SniffResult::NotMp3;
    }
    return foundIn(window.data(), window.size(), offset, found);
}

// The windows past the first, while the audio lasts and none holds a frame.
SniffResult searchFar(const ByteSource &source, uint64_t start, uint64_t audioEnd,
                      std::vector<unsigned char> &window, FoundAudio &found) {
    for (const FarWindow &far : kFarWindows) {
        const uint64_t offset = start + far.from;
        if (offset >= audioEnd) break;
        const size_t count =
            static_cast<size_t>(std::min<uint64_t>(audioEnd - offset, far.searchBytes + kFarCheckBytes));
        const SniffResult sniff =
            searchRead(source, offset, count, audioEnd, SearchReach{far.searchBytes, kFarConfirmations}, window, found);
        if (sniff != SniffResult::NotMp3) return sniff;
    }
    return SniffResult::NotMp3;
}

}  // namespace

SniffResult findMpegAudio(const ByteSource &source, const unsigned char *held, size_t heldSize,
                          uint64_t start, uint64_t audioEnd, std::vector<unsigned char> &window,
                          FoundAudio &found) {
    if (start >= audioEnd) return SniffResult::NotMp3;
    if (held != nullptr) {
        const FrameSearch search = findFirstFrame(held, heldSize, start, audioEnd, found.frame);
        if (search == FrameSearch::Found) return foundIn(held, heldSize, start, found);
        if (search == FrameSearch::NotFound) return searchFar(source, start, audioEnd, window, found);
    }
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(audioEnd - start, kFrameSearchWindow));
    const SniffResult sniff = searchRead(source, start, wanted, audioEnd, SearchReach{}, window, found);
    return sniff == SniffResult::NotMp3 ? searchFar(source, start, audioEnd, window, found) : sniff;
}

}  // namespace mp3s_impl
