// mpeg_header.cpp -- one MPEG audio frame header: its fields, its length, its samples.
#include "mpeg_header.hpp"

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

}  // namespace

bool readMpegHeader(mp3::ByteView bytes, MpegHeader &header) {
    if (!bytes.has(kMpegHeaderBytes)) return false;
    const uint32_t word = bytes.bigEndian(0, kMpegHeaderBytes);
    if ((word >> 21) != 0x7FF) return false;
    const int version = (word >> 19) & 0x03;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layerBits = (word >> 17) & 0x03;  // 1: III, 2: II, 3: I
    const int bitRateIndex = (word >> 12) & 0x0F;
    const int sampleRateIndex = (word >> 10) & 0x03;
    if (version == 1 || layerBits == 0 || bitRateIndex == 0x0F || sampleRateIndex == 3) return false;
    const bool mpeg1 = version == 3;
    header.version = mpeg1 ? MpegVersion::V1 : version == 2 ? MpegVersion::V2 : MpegVersion::V25;
    header.layer = 4 - layerBits;
    header.bitRate = uint32_t{kBitRates[mpeg1 ? 0 : 1][header.layer - 1][bitRateIndex]} * 1000;
    header.sampleRate = kSampleRates[sampleRateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    header.padded = ((word >> 9) & 0x01) != 0;
    header.freeFormat = bitRateIndex == 0;
    header.channelMode = static_cast<ChannelMode>((word >> 6) & 0x03);
    // Layer III outside MPEG-1 carries one granule: half the samples.
    header.samples = header.layer == 1 ? 384 : header.layer == 3 && !mpeg1 ? 576 : 1152;
    const uint32_t padding = header.padded ? 1 : 0;
    if (header.bitRate == 0) {
        header.length = 0;
    } else if (header.layer == 1) {
        header.length = (12 * header.bitRate / header.sampleRate + padding) * 4;
    } else {
        header.length = header.samples / 8 * header.bitRate / header.sampleRate + padding;
    }
    return true;
}

size_t mpegFrameLength(mp3::ByteView bytes) {
    MpegHeader fields;
    return readMpegHeader(bytes, fields) ? fields.length : 0;
}

}  // namespace mp3s_impl
