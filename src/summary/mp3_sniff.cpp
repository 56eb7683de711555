// mp3_sniff.cpp -- MPEG audio frame headers: their lengths, and two of them in a row.
#include "mp3_sniff.hpp"

#include <algorithm>
#include <vector>

namespace mp3s_impl {

namespace {

// Bit rates in kbit/s by [MPEG-1 or not][layer 1..3][index 1..14].
constexpr uint16_t kBitRates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};
// MPEG-1 sample rates; MPEG-2 halves them and MPEG-2.5 quarters them.
constexpr uint32_t kSampleRates[3] = {44100, 48000, 32000};

// The longest frame: MPEG-2 Layer II at 160 kbit/s and 8 kHz, plus padding.
constexpr size_t kLongestFrame = 2881;
constexpr size_t kHeaderBytes = 4;

}  // namespace

size_t mpegFrameLength(const unsigned char *header) {
    if (header[0] != 0xFF || (header[1] & 0xE0) != 0xE0) return 0;
    const int version = (header[1] >> 3) & 0x03;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layerBits = (header[1] >> 1) & 0x03;  // 1: III, 2: II, 3: I
    const int bitRateIndex = header[2] >> 4;
    const int sampleRateIndex = (header[2] >> 2) & 0x03;
    if (version == 1 || layerBits == 0 || bitRateIndex == 0 || bitRateIndex == 0x0F ||
        sampleRateIndex == 3) {
        return 0;
    }
    const int layer = 4 - layerBits;  // 1, 2 or 3
    const bool mpeg1 = version == 3;
    const uint32_t bitRate = uint32_t{kBitRates[mpeg1 ? 0 : 1][layer - 1][bitRateIndex]} * 1000;
    const uint32_t sampleRate = kSampleRates[sampleRateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const uint32_t padding = (header[2] >> 1) & 0x01;
    if (layer == 1) return (12 * bitRate / sampleRate + padding) * 4;
    const uint32_t perSample = layer == 3 && !mpeg1 ? 72 : 144;
    return perSample * bitRate / sampleRate + padding;
}

SniffResult findMpegAudio(const ByteSource &source) {
    const int64_t wanted = std::min<int64_t>(source.size, kSyncSearchBytes + kLongestFrame + kHeaderBytes);
    std::vector<unsigned char> head(static_cast<size_t>(wanted > 0 ? wanted : 0));
    const int64_t got = source.readAt(0, head.data(), head.size());
    if (got < 0) return SniffResult::ReadError;
    const size_t size = static_cast<size_t>(got);
    for (size_t start = 0; start + kHeaderBytes <= size && start < static_cast<size_t>(kSyncSearchBytes);
         ++start) {
        if (head[start] != 0xFF) continue;
        const size_t length = mpegFrameLength(&head[start]);
        if (length < kHeaderBytes) continue;
        const size_t next = start + length;
        if (next + kHeaderBytes <= size && mpegFrameLength(&head[next]) != 0) return SniffResult::Mp3;
        // A frame that ends exactly where the file does has nothing after it to check.
        if (static_cast<int64_t>(next) == source.size && static_cast<int64_t>(size) == source.size) {
            return SniffResult::Mp3;
        }
    }
    return SniffResult::NotMp3;
}

}  // namespace mp3s_impl
