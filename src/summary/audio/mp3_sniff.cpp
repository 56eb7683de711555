// mp3_sniff.cpp -- finds a file's MPEG audio in the bytes at hand, reading its search window if need be.
#include "mp3_sniff.hpp"

#include <algorithm>

namespace mp3s_impl {

namespace {

SniffResult foundIn(const unsigned char *bytes, size_t size, uint64_t start, FoundAudio &found) {
    const size_t at = static_cast<size_t>(found.frame.offset - start);
    found.bytes = bytes + at;
    found.size = size - at;
    return SniffResult::Mp3;
}

}  // namespace

SniffResult findMpegAudio(const ByteSource &source, const unsigned char *held, size_t heldSize,
                          uint64_t start, uint64_t audioEnd, std::vector<unsigned char> &window,
                          FoundAudio &found) {
    if (held != nullptr) {
        const FrameSearch search = findFirstFrame(held, heldSize, start, audioEnd, found.frame);
        if (search == FrameSearch::Found) return foundIn(held, heldSize, start, found);
        if (search == FrameSearch::NotFound) return SniffResult::NotMp3;
    }
    if (start >= audioEnd) return SniffResult::NotMp3;
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(audioEnd - start, kFrameSearchWindow));
    window.resize(wanted);
    const int64_t got = source.readAt(static_cast<int64_t>(start), window.data(), wanted);
    if (got < 0) return SniffResult::ReadError;
    window.resize(static_cast<size_t>(got));
    // A file that shrank is searched as far as it goes.
    const uint64_t end = static_cast<size_t>(got) < wanted ? start + static_cast<uint64_t>(got) : audioEnd;
    if (findFirstFrame(window.data(), window.size(), start, end, found.frame) != FrameSearch::Found) {
        return SniffResult::NotMp3;
    }
    return foundIn(window.data(), window.size(), start, found);
}

}  // namespace mp3s_impl
