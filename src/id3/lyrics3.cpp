// lyrics3.cpp -- probe for a Lyrics3 block in front of the ID3v1 trailer.
#include <cstring>

#include "reader/host_calls.hpp"

using namespace mp3;

namespace {

constexpr int64_t kEndMarkerPosition = 137;  // 9-byte end marker + 128-byte trailer
constexpr size_t kEndMarkerSize = 9;
constexpr int64_t kWindowPosition = 628;     // 500-byte window + 128-byte trailer
constexpr size_t kWindowSize = 500;
constexpr char kBeginMarker[] = "LYRICSBEGIN";
constexpr size_t kBeginMarkerSize = sizeof(kBeginMarker) - 1;

}  // namespace

extern "C" MP3READER_API void mp3ExtractLyrics(ReaderContext *context) {
    if (!streamSeek(context, -kEndMarkerPosition, kSeekFromEnd)) return;

    // The tenth byte stays zero, so the comparison matches the nine bytes exactly.
    char marker[kEndMarkerSize + 1] = {};
    streamRead(context, marker, kEndMarkerSize);
    if (std::memcmp(marker, "LYRICSEND", sizeof(marker)) != 0 &&
        std::memcmp(marker, "LYRICS200", sizeof(marker)) != 0) {
        return;
    }

    uint8_t *window = hostBytes(context, kWindowSize);
    if (window == nullptr) return;
    if (streamSeek(context, -kWindowPosition, kSeekFromEnd)) {
        streamRead(context, window, kWindowSize);
        // The block's start is searched for but not used: this is a probe only.
        // Offset 0 is left out: the probe has always searched 489 down to 1,
        // and with the outcome unused, trying it would change nothing. Ending
        // at 1 also keeps the unsigned countdown from wrapping.
        for (size_t start = kWindowSize - kBeginMarkerSize; start >= 1; --start) {
            if (std::memcmp(window + start, kBeginMarker, kBeginMarkerSize) == 0) break;
        }
    }
    hostFree(context->services, window);
}
