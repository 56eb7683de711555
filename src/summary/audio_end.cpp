// audio_end.cpp -- where a file's audio ends: before the ID3v1, APEv2 and Lyrics3 tags at its end.
#include "audio_end.hpp"

#include <cstring>
#include <string_view>

namespace mp3s_impl {

namespace {

// Steps back from the end of a file over the tags stored there and returns the offset where the
// audio stops. It looks only at the tail buffer, which must not be longer than the file: `at`
// turns a file offset into a pointer, and `held` checks that the offset lies in the tail and not
// past the current end. ID3v1 goes first because it occupies the very last 128 bytes.
constexpr size_t kId3v1Bytes = 128;
constexpr size_t kApeFooterBytes = 32;
constexpr uint32_t kApeHasHeader = 0x80000000u;
constexpr size_t kLyricsMarkerBytes = 9;
constexpr size_t kLyricsSizeDigits = 6;
constexpr std::string_view kLyricsBegin = "LYRICSBEGIN";

uint32_t littleEndian32(const unsigned char *bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

bool startsWith(const unsigned char *bytes, std::string_view text) {
    return std::memcmp(bytes, text.data(), text.size()) == 0;
}

}  // namespace

uint64_t audioEndOf(const unsigned char *tail, size_t tailSize, uint64_t fileSize) {
    // The tail's bytes are the file's [tailStart, fileSize).
    const uint64_t tailStart = fileSize - tailSize;
    uint64_t end = fileSize;
    const auto at = [&](uint64_t offset) { return tail + (offset - tailStart); };
    const auto held = [&](uint64_t from) { return from >= tailStart && from <= end; };
    if (end >= kId3v1Bytes && held(end - kId3v1Bytes) && startsWith(at(end - kId3v1Bytes), "TAG")) {
        end -= kId3v1Bytes;
    }
    // APEv2 and Lyrics3 come in either order; each is taken off once.
    bool apeTaken = false;
    bool lyricsTaken = false;
    // Two rounds cover both orders. When Lyrics3 stands last, the first round finds no APE footer
    // and removes the lyrics, and the second removes the APE tag now at the end.
    for (int round = 0; round < 2; ++round) {
        if (!apeTaken && end >= kApeFooterBytes && held(end - kApeFooterBytes) &&
            startsWith(at(end - kApeFooterBytes), "APETAGEX")) {
            const unsigned char *footer = at(end - kApeFooterBytes);
            uint64_t size = littleEndian32(footer + 12);
            // The stored size leaves the header out: 500 with the header bit set removes 532
            // bytes.
            if ((littleEndian32(footer + 20) & kApeHasHeader) != 0) size += kApeFooterBytes;
            if (size >= kApeFooterBytes && size <= end) end -= size;
            apeTaken = true;
        }
        if (!lyricsTaken && end >= kLyricsMarkerBytes + kLyricsSizeDigits &&
            held(end - kLyricsMarkerBytes - kLyricsSizeDigits)) {
            const unsigned char *marker = at(end - kLyricsMarkerBytes);
            if (startsWith(marker, "LYRICS200")) {
                uint64_t size = 0;
                bool digits = true;
                for (size_t index = 0; index < kLyricsSizeDigits; ++index) {
                    const unsigned char digit = (marker - kLyricsSizeDigits)[index];
                    digits = digits && digit >= '0' && digit <= '9';
                    // A byte that is not a digit spoils the number, but `digits` is then false and
                    // the size goes unused.
                    size = size * 10 + (digit - '0');
                }
                // The stated size covers neither its own digits nor the marker, so "000100"
                // removes 100 + 6 + 9 = 115 bytes.
                const uint64_t block = size + kLyricsSizeDigits + kLyricsMarkerBytes;
                if (digits && block <= end) end -= block;
                lyricsTaken = true;
            } else if (startsWith(marker, "LYRICSEND")) {
                // Lyrics3 v1 states no size: its start marker is searched for, as far as the tail goes.
                const uint64_t markerAt = end - kLyricsMarkerBytes;
                // Searches backwards, so the start marker nearest the end wins. The comparison
                // precedes the decrement, so tailStart is the last offset tried. If nothing
                // matches, end stays as it was.
                for (uint64_t from = markerAt; from-- > tailStart;) {
                    if (from + kLyricsBegin.size() <= markerAt && startsWith(at(from), kLyricsBegin)) {
                        end = from;
                        break;
                    }
                }
                lyricsTaken = true;
            }
        }
    }
    return end;
}

}  // namespace mp3s_impl
