// audio_properties.cpp -- a file's duration, bit rate and stream, from its first frame and headers.
#include "audio_properties.hpp"

#include <cmath>

#include "lame_settings.hpp"

namespace mp3s_impl {

namespace {

constexpr double kLeastBitRate = 4000;
constexpr double kGreatestBitRate = 1000000;
// A file counts as cut short when it lacks more than a frame and a sixteenth of the bytes its
// header counts: less is the slack of encoders and taggers that count the bytes otherwise.
constexpr uint64_t kCutShare = 16;

double secondsOf(uint64_t frames, const MpegHeader &header) {
    return static_cast<double>(frames) * header.samples / header.sampleRate;
}

// The frames' length without the encoder's delay and padding; none left is no music at all.
double gaplessSecondsOf(uint64_t frames, uint64_t trimmed, const MpegHeader &header) {
    const uint64_t samples = frames * header.samples;
    return samples > trimmed ? static_cast<double>(samples - trimmed) / header.sampleRate : 0;
}

uint32_t averageBitRate(uint64_t bytes, double seconds) {
    if (!(seconds > 0)) return 0;
    const double rate = std::round(static_cast<double>(bytes) * 8 / seconds);
    return rate >= 0 && rate < 4294967295.0 ? static_cast<uint32_t>(rate) : 0;
}

uint64_t audioBytesOf(const AudioFacts &facts) {
    return facts.audioEnd > facts.frame.offset ? facts.audioEnd - facts.frame.offset : 0;
}

DurationSource sourceOf(FrameCountHeader kind, bool trimmed) {
    switch (kind) {
        case FrameCountHeader::Xing: return trimmed ? DurationSource::XingLame : DurationSource::Xing;
        case FrameCountHeader::Info: return trimmed ? DurationSource::InfoLame : DurationSource::Info;
        case FrameCountHeader::Vbri: return DurationSource::Vbri;
        case FrameCountHeader::None: break;
    }
    return DurationSource::Estimate;
}

const char *headerName(FrameCountHeader kind) {
    return kind == FrameCountHeader::Vbri ? "VBRI" : kind == FrameCountHeader::Info ? "Info" : "Xing";
}

// What every measure shares: the stream's facts and the encoder's.
AudioProperties streamOf(const AudioFacts &facts) {
    const MpegHeader &header = facts.frame.header;
    const AudioHeaders &headers = facts.headers;
    AudioProperties audio;
    audio.sampleRate = header.sampleRate;
    audio.channels = header.channels();
    audio.channelMode = header.channelMode;
    audio.version = header.version;
    audio.layer = header.layer;
    audio.audioOffset = facts.frame.offset;
    audio.encoder = headers.encoder;
    audio.hasDelays = headers.hasDelays;
    audio.encoderDelay = headers.encoderDelay;
    audio.encoderPadding = headers.encoderPadding;
    audio.encoderSettings = encoderSettingsOf(headers);
    audio.lowpass = headers.lame.lowpass;
    audio.hasTrackGain = headers.lame.hasTrackGain;
    audio.trackGain = headers.lame.trackGain;
    audio.hasTrackPeak = headers.lame.hasTrackPeak;
    audio.trackPeak = headers.lame.trackPeak;
    audio.vbr = headers.kind == FrameCountHeader::Xing || headers.kind == FrameCountHeader::Vbri;
    return audio;
}

// The audio frames' own bit rate: the first's after the header's frame, which an encoder may
// write at another rate to hold its header; a free-format stream's as its first frame measured.
uint32_t framesBitRate(const AudioFacts &facts) {
    const MpegHeader &header = facts.frame.header;
    if (header.freeFormat) return header.bitRate;
    if (facts.scanned != nullptr && facts.scanned->frames > 0) return facts.scanned->bitRate;
    if (facts.sample.frames > 0) return facts.sample.bitRate;
    return header.bitRate;
}

// A VBR stream's bit rate is its average; a CBR stream's, its frames' own.
void setBitRate(AudioProperties &audio, uint64_t bytes, double seconds, const AudioFacts &facts) {
    const uint32_t average = averageBitRate(bytes, seconds);
    const uint32_t own = framesBitRate(facts);
    audio.hasBitRate = audio.vbr ? average != 0 : own != 0;
    audio.bitRate = audio.vbr ? average : own;
}

void fromScan(const AudioFacts &facts, AudioProperties &audio) {
    const FrameCount &scanned = *facts.scanned;
    const MpegHeader &header = facts.frame.header;
    audio.durationFrom = scanned.trimmed ? DurationSource::FrameScanLame : DurationSource::FrameScan;
    audio.hasFrames = true;
    audio.frames = scanned.frames;
    audio.streamDuration = secondsOf(scanned.frames, header);
    audio.duration = gaplessSecondsOf(scanned.frames, scanned.trimmedSamples, header);
    audio.vbr = audio.vbr || scanned.mixedBitRates;
    setBitRate(audio, scanned.bytes, audio.streamDuration, facts);
}

// The header counts more audio than the file holds: it was cut short. The bit rate stays the
// encoder's average, and the duration is that of the bytes left.
bool fromCutFile(const AudioFacts &facts, AudioProperties &audio, std::vector<std::string> &warnings) {
    const AudioHeaders &headers = facts.headers;
    const uint64_t audioBytes = audioBytesOf(facts);
    if (!headers.hasBytes || headers.bytes <= audioBytes + kLongestMpegFrame + headers.bytes / kCutShare) return false;
    const MpegHeader &header = facts.frame.header;
    setBitRate(audio, headers.bytes, secondsOf(headers.frames, header), facts);
    if (!audio.hasBitRate) return false;
    audio.durationFrom = DurationSource::Estimate;
    audio.duration = static_cast<double>(audioBytes) * 8 / audio.bitRate;
    audio.streamDuration = audio.duration;
    warnings.emplace_back(std::string("the file is shorter than its ") + headerName(headers.kind) +
                          " header says; the duration is that of the audio left");
    return true;
}

void fromHeader(const AudioFacts &facts, AudioProperties &audio) {
    const AudioHeaders &headers = facts.headers;
    const MpegHeader &header = facts.frame.header;
    const bool trimmed = headers.hasDelays && headers.kind != FrameCountHeader::Vbri;
    audio.durationFrom = sourceOf(headers.kind, trimmed);
    audio.hasFrames = true;
    audio.frames = headers.frames;
    audio.streamDuration = secondsOf(headers.frames, header);
    audio.duration = trimmed ? gaplessSecondsOf(headers.frames, uint64_t{headers.encoderDelay} + headers.encoderPadding, header)
                             : audio.streamDuration;
    // The encoder's byte count, unless it too is more than the file holds.
    const uint64_t audioBytes = audioBytesOf(facts);
    const bool bytesFit = headers.hasBytes && headers.bytes > 0 && headers.bytes <= audioBytes;
    setBitRate(audio, bytesFit ? headers.bytes : audioBytes, audio.streamDuration, facts);
}

// From the frames in hand: the average of their bit rates when they differ, else theirs.
void estimate(const AudioFacts &facts, AudioProperties &audio) {
    const MpegHeader &header = facts.frame.header;
    const FrameSample &sample = facts.sample;
    const uint64_t audioBytes = audioBytesOf(facts);
    audio.durationFrom = DurationSource::Estimate;
    if (sample.mixedBitRates) {
        audio.vbr = true;
        setBitRate(audio, sample.bytes, secondsOf(sample.frames, header), facts);
    } else {
        audio.bitRate = framesBitRate(facts);
        audio.hasBitRate = audio.bitRate != 0;
    }
    if (audio.hasBitRate) {
        audio.duration = static_cast<double>(audioBytes) * 8 / audio.bitRate;
    } else if (header.length != 0) {
        audio.duration = secondsOf(audioBytes / header.length, header);
    }
    if (!std::isfinite(audio.duration) || audio.duration < 0) audio.duration = 0;
    audio.streamDuration = audio.duration;
}

}  // namespace

bool countFits(const FirstFrame &frame, const AudioHeaders &headers, uint64_t audioEnd) {
    if (headers.kind == FrameCountHeader::None || !headers.hasFrames || headers.frames == 0) return false;
    const double seconds = secondsOf(headers.frames, frame.header);
    const uint64_t audioBytes = audioEnd > frame.offset ? audioEnd - frame.offset : 0;
    const double fileRate = seconds > 0 ? static_cast<double>(audioBytes) * 8 / seconds : 0;
    return fileRate >= kLeastBitRate && fileRate <= kGreatestBitRate;
}

AudioProperties audioPropertiesOf(const AudioFacts &facts, std::vector<std::string> &warnings) {
    AudioProperties audio = streamOf(facts);
    const AudioHeaders &headers = facts.headers;
    if (facts.scanned != nullptr) {
        fromScan(facts, audio);
    } else if (countFits(facts.frame, headers, facts.audioEnd)) {
        if (!fromCutFile(facts, audio, warnings)) fromHeader(facts, audio);
    } else {
        if (headers.kind != FrameCountHeader::None && headers.hasFrames) {
            warnings.emplace_back(std::string("the ") + headerName(headers.kind) +
                                  " header's frame count does not fit the file's size; the duration is an estimate");
        }
        estimate(facts, audio);
    }
    return audio;
}

}  // namespace mp3s_impl
