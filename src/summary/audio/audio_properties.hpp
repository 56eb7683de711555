// audio_properties.hpp -- a file's duration, bit rate and stream, from its first frame and headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio_headers.hpp"
#include "first_frame.hpp"
#include "frame_scan.hpp"
#include "mpeg_header.hpp"

namespace mp3s_impl {

enum class DurationSource { Xing, Info, Vbri, Estimate, FrameScan };

struct AudioProperties {
    double duration = 0;  // seconds, finite, never negative
    bool hasBitRate = false;
    uint32_t bitRate = 0;  // bit/s
    uint32_t sampleRate = 0;
    int channels = 0;
    ChannelMode channelMode = ChannelMode::Stereo;
    MpegVersion version = MpegVersion::V1;
    int layer = 0;
    bool vbr = false;
    bool hasFrames = false;
    uint64_t frames = 0;
    std::string encoder;  // empty: none
    bool hasDelays = false;
    uint32_t encoderDelay = 0;
    uint32_t encoderPadding = 0;
    DurationSource durationFrom = DurationSource::Estimate;
    uint64_t audioOffset = 0;
};

// The numbers of the audio from `frame` to `audioEnd`: from the header's counts when they fit
// the file's size (else the estimate, with a warning), or from `scanned` when the frames were
// counted (null otherwise).
AudioProperties audioPropertiesOf(const FirstFrame &frame, const AudioHeaders &headers, uint64_t audioEnd,
                                  const FrameCount *scanned, std::vector<std::string> &warnings);

const char *durationSourceName(DurationSource source);
const char *channelModeName(ChannelMode mode);
const char *mpegVersionName(MpegVersion version);

}  // namespace mp3s_impl
