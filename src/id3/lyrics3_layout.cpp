// lyrics3_layout.cpp -- where a Lyrics3 block (version 1 or 2.00) ending at a given place starts.
#include "id3/lyrics3_layout.hpp"

#include <cstring>

namespace mp3 {

namespace {

constexpr char kBegin[] = "LYRICSBEGIN";
constexpr size_t kBeginSize = sizeof(kBegin) - 1;
constexpr size_t kEndMarkerSize = 9;  // "LYRICSEND" or "LYRICS200"
constexpr size_t kSizeDigits = 6;
// Version 1 holds at most 5,100 bytes of lyrics between its markers.
constexpr size_t kLongestV1 = kBeginSize + 5100 + kEndMarkerSize;

// The size test comes first so that the pointer never steps back past the start of a short view.
bool endsWith(ByteView bytes, const char *marker) {
    return bytes.size() >= kEndMarkerSize &&
           std::memcmp(bytes.end() - kEndMarkerSize, marker, kEndMarkerSize) == 0;
}

bool beginsAt(ByteView bytes, size_t offset) {
    return bytes.after(offset).has(kBeginSize) && std::memcmp(bytes.data() + offset, kBegin, kBeginSize) == 0;
}

}  // namespace

// The block has to end exactly where `before` ends. A miss returns it as constructed, except that
// `wanted` is set when a longer view could still settle the matter.
Lyrics3Block findLyrics3Block(ByteView before) {
    Lyrics3Block block;
    const size_t size = before.size();
    if (endsWith(before, "LYRICS200")) {
        if (size < kEndMarkerSize + kSizeDigits) return block;
        size_t stated = 0;
        for (size_t index = size - kEndMarkerSize - kSizeDigits; index < size - kEndMarkerSize; ++index) {
            const uint8_t digit = before.at(index);
            if (digit < '0' || digit > '9') return block;
            stated = stated * 10 + (digit - '0');
        }
        // The stated size leaves out the digits and the end marker, so both are added: "000200"
        // gives 200 + 6 + 9 = 215 bytes.
        const size_t whole = stated + kSizeDigits + kEndMarkerSize;
        if (whole > size) {
            block.wanted = whole;
            return block;
        }
        // The stated size counts only if a begin marker stands exactly where it points.
        if (!beginsAt(before, size - whole)) return block;
        block.version = Lyrics3Version::kV2;
        block.size = whole;
        return block;
    }
    if (endsWith(before, "LYRICSEND")) {
        // Capping at `size` keeps `size - back` from wrapping; below 20 bytes the loop never runs.
        const size_t reach = size < kLongestV1 ? size : kLongestV1;
        // The nearest begin marker: lyrics cannot hold one.
        for (size_t back = kBeginSize + kEndMarkerSize; back <= reach; ++back) {
            if (beginsAt(before, size - back)) {
                block.version = Lyrics3Version::kV1;
                block.size = back;
                return block;
            }
        }
        // Once all 5,120 bytes have been searched, more input cannot help, so only a shorter view
        // asks for it.
        if (reach < kLongestV1) block.wanted = kLongestV1;
    }
    return block;
}

}  // namespace mp3
