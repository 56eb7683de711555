// audio_properties.cpp -- a file's duration, bit rate and stream, from its first frame and headers.
#include "audio_properties.hpp"

#include <cmath>

namespace mp3s_impl {

namespace {

// The average bit rates a file's size allows a header's counts to give: below the least bit
// rate of any frame, or above the greatest, the counts do not belong to this file.
constexpr double kLeastBitRate = 4000;
constexpr double kGreatestBitRate = 1000000;

double secondsOf(uint64_t frames, const MpegHeader &header) {
    return static_cast<double>(frames) * header.samples / header.sampleRate;
}

uint32_t averageBitRate(uint64_t bytes, double seconds) {
    if (!(seconds > 0)) return 0;
    const double rate = std::round(static_cast<double>(bytes) * 8 / seconds);
    return rate >= 0 && rate < 4294967295.0 ? static_cast<uint32_t>(rate) : 0;
}

DurationSource sourceOf(FrameCountHeader kind) {
    switch (kind) {
        case FrameCountHeader::Xing: return DurationSource::Xing;
        case FrameCountHeader::Info: return DurationSource::Info;
        case FrameCountHeader::Vbri: return DurationSource::Vbri;
        case FrameCountHeader::None: break;
    }
    return DurationSource::Estimate;
}

const char *headerName(FrameCountHeader kind) {
    return kind == FrameCountHeader::Vbri ? "VBRI" : kind == FrameCountHeader::Info ? "Info" : "Xing";
}

}  // namespace

AudioProperties audioPropertiesOf(const FirstFrame &frame, const AudioHeaders &headers, uint64_t audioEnd,
                                  const FrameCount *scanned, std::vector<std::string> &warnings) {
    const MpegHeader &header = frame.header;
    AudioProperties audio;
    audio.sampleRate = header.sampleRate;
    audio.channels = header.channels();
    audio.channelMode = header.channelMode;
    audio.version = header.version;
    audio.layer = header.layer;
    audio.audioOffset = frame.offset;
    audio.encoder = headers.encoder;
    audio.hasDelays = headers.hasDelays;
    audio.encoderDelay = headers.encoderDelay;
    audio.encoderPadding = headers.encoderPadding;
    audio.vbr = headers.kind == FrameCountHeader::Xing || headers.kind == FrameCountHeader::Vbri;
    const uint64_t audioBytes = audioEnd > frame.offset ? audioEnd - frame.offset : 0;

    if (scanned != nullptr) {
        audio.durationFrom = DurationSource::FrameScan;
        audio.hasFrames = true;
        audio.frames = scanned->frames;
        audio.duration = secondsOf(scanned->frames, header);
        audio.vbr = audio.vbr || scanned->mixedBitRates;
        const uint32_t average = averageBitRate(scanned->bytes, audio.duration);
        audio.hasBitRate = audio.vbr ? average != 0 : header.bitRate != 0;
        audio.bitRate = audio.vbr ? average : header.bitRate;
        return audio;
    }

    if (headers.kind != FrameCountHeader::None && headers.hasFrames) {
        const double seconds = secondsOf(headers.frames, header);
        const double fileRate = seconds > 0 ? static_cast<double>(audioBytes) * 8 / seconds : 0;
        if (headers.frames > 0 && fileRate >= kLeastBitRate && fileRate <= kGreatestBitRate) {
            audio.durationFrom = sourceOf(headers.kind);
            audio.hasFrames = true;
            audio.frames = headers.frames;
            audio.duration = seconds;
            // The encoder's byte count, unless it too is more than the file holds.
            const uint64_t bytes =
                headers.hasBytes && headers.bytes > 0 && headers.bytes <= audioBytes ? headers.bytes : audioBytes;
            const uint32_t average = averageBitRate(bytes, seconds);
            audio.hasBitRate = audio.vbr ? average != 0 : header.bitRate != 0;
            audio.bitRate = audio.vbr ? average : header.bitRate;
            return audio;
        }
        warnings.emplace_back(std::string("the ") + headerName(headers.kind) +
                              " header's frame count does not fit the file's size; the duration is an estimate");
    }

    audio.durationFrom = DurationSource::Estimate;
    audio.hasBitRate = header.bitRate != 0;
    audio.bitRate = header.bitRate;
    if (header.bitRate != 0) {
        audio.duration = static_cast<double>(audioBytes) * 8 / header.bitRate;
    } else if (header.length != 0) {
        audio.duration = secondsOf(audioBytes / header.length, header);
    }
    if (!std::isfinite(audio.duration) || audio.duration < 0) audio.duration = 0;
    return audio;
}

const char *durationSourceName(DurationSource source) {
    switch (source) {
        case DurationSource::Xing: return "xing";
        case DurationSource::Info: return "info";
        case DurationSource::Vbri: return "vbri";
        case DurationSource::Estimate: return "estimate";
        case DurationSource::FrameScan: return "frame_scan";
    }
    return "estimate";
}

const char *channelModeName(ChannelMode mode) {
    switch (mode) {
        case ChannelMode::Stereo: return "stereo";
        case ChannelMode::JointStereo: return "joint_stereo";
        case ChannelMode::DualChannel: return "dual_channel";
        case ChannelMode::Mono: return "mono";
    }
    return "stereo";
}

const char *mpegVersionName(MpegVersion version) {
    switch (version) {
        case MpegVersion::V1: return "1";
        case MpegVersion::V2: return "2";
        case MpegVersion::V25: return "2.5";
    }
    return "1";
}

}  // namespace mp3s_impl
