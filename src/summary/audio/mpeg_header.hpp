// mpeg_header.hpp -- one MPEG audio frame header: its fields, its length, its samples.
#pragma once

#include <cstddef>
#include <cstdint>

#include "id3/byte_view.hpp"

namespace mp3s_impl {

constexpr size_t kMpegHeaderBytes = 4;
// The longest frame: MPEG-2 Layer II at 160 kbit/s and 8 kHz, plus padding.
constexpr size_t kLongestMpegFrame = 2881;

enum class MpegVersion : uint8_t { V1, V2, V25 };
enum class ChannelMode : uint8_t { Stereo, JointStereo, DualChannel, Mono };

struct MpegHeader {
    MpegVersion version = MpegVersion::V1;
    int layer = 3;               // 1, 2 or 3
    uint32_t bitRate = 0;        // bit/s; 0 for the free format
    uint32_t sampleRate = 0;     // Hz
    ChannelMode channelMode = ChannelMode::Stereo;
    bool padded = false;
    bool freeFormat = false;     // bit-rate index 0: the length comes from the next frame's place
    size_t length = 0;           // bytes, header included; 0 for the free format until measured
    uint32_t samples = 0;        // per frame

    int channels() const { return channelMode == ChannelMode::Mono ? 1 : 2; }
    // Same stream: what stays fixed from one frame to the next.
    bool sameStream(const MpegHeader &other) const {
        return version == other.version && layer == other.layer && sampleRate == other.sampleRate;
    }
};

// Reads the first 4 bytes of `bytes` as a frame header. False when fewer are there, without the
// 11 sync bits, with a reserved version, layer, bit-rate or sample-rate index, or with the "bad"
// bit rate. The free format (bit-rate index 0) is a header, with no bit rate and no length.
bool readMpegHeader(mp3::ByteView bytes, MpegHeader &header);

// The length in bytes of the MPEG audio frame whose header `bytes` starts with, or 0 when the
// header is not one, or is of the free format, whose length the header does not give.
size_t mpegFrameLength(mp3::ByteView bytes);

}  // namespace mp3s_impl
