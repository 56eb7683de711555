// audio_properties.hpp -- a file's duration, bit rate and stream, from its first frame and headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio_headers.hpp"
#include "audio_names.hpp"
#include "first_frame.hpp"
#include "frame_sample.hpp"
#include "frame_scan.hpp"
#include "mpeg_header.hpp"

namespace mp3s_impl {

struct AudioProperties {
    double duration = 0;  // seconds, finite, never negative: the music's, the encoder's delay and padding off
    double streamDuration = 0;  // the frames' own length, the same when nothing was taken off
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
    std::string encoderSettings;  // e.g. "-V 2"; empty: not told
    uint32_t lowpass = 0;         // Hz; 0: not told
    bool hasTrackGain = false;
    double trackGain = 0;         // dB
    bool hasTrackPeak = false;
    double trackPeak = 0;
};

// What the audio's measure starts from: its first frame and headers, where it ends, the frames
// in hand after the headers' frame, and the frames counted when all were (null otherwise).
struct AudioFacts {
    const FirstFrame &frame;
    const AudioHeaders &headers;
    uint64_t audioEnd;
    const FrameSample &sample;
    const FrameCount *scanned;
};

// Whether the header's frame count fits the audio's size: below the least bit rate of any
// frame, or above the greatest, the count does not belong to this file.
bool countFits(const FirstFrame &frame, const AudioHeaders &headers, uint64_t audioEnd);

// The numbers of the audio: from the frames counted, else from the header's counts when they
// fit the file's size, else estimated from the frames in hand (with a warning when a header's
// counts were set aside).
AudioProperties audioPropertiesOf(const AudioFacts &facts, std::vector<std::string> &warnings);

}  // namespace mp3s_impl
