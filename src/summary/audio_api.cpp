// audio_api.cpp -- the exported accessors of a result's audio properties.
#include <cmath>
#include <cstdint>

#include "mp3summary.h"
#include "file/file.hpp"

using namespace mp3s_impl;

namespace {

// Turns the audio part of a result into plain C values, one getter per property. The getters share
// one gate, which gives null both for a null result and for a result without audio, so neither
// case reaches a field. Each getter then picks a fallback that fits its type: 0, null, -1 or NaN.
// Properties that can be unknown even when audio was found carry their own flag or an empty
// string, tested after the gate. The getters only read, so they can be called in whichever order
// suits.
const AudioProperties *audioOf(const Mp3sResult *result) {
    return result != nullptr && result->hasAudio ? &result->audio : nullptr;
}

}  // namespace

extern "C" {

MP3SUMMARY_API int mp3sHasAudio(const Mp3sResult *result) { return audioOf(result) != nullptr ? 1 : 0; }

MP3SUMMARY_API double mp3sAudioDuration(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    return audio != nullptr ? audio->duration : 0;
}

MP3SUMMARY_API uint32_t mp3sAudioBitrate(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    // 0 stands for no audio and for audio whose bit rate is not known; mp3sHasAudio tells the two
    // apart.
    return audio != nullptr && audio->hasBitRate ? audio->bitRate : 0;
}

MP3SUMMARY_API uint32_t mp3sAudioSampleRate(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    return audio != nullptr ? audio->sampleRate : 0;
}

MP3SUMMARY_API uint32_t mp3sAudioChannels(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    return audio != nullptr ? static_cast<uint32_t>(audio->channels) : 0;
}

MP3SUMMARY_API const char *mp3sAudioChannelMode(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    return audio != nullptr ? channelModeName(audio->channelMode) : nullptr;
}

MP3SUMMARY_API const char *mp3sAudioMpegVersion(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    return audio != nullptr ? mpegVersionName(audio->version) : nullptr;
}

MP3SUMMARY_API uint32_t mp3sAudioLayer(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    return audio != nullptr ? static_cast<uint32_t>(audio->layer) : 0;
}

MP3SUMMARY_API int mp3sAudioVbr(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    return audio != nullptr && audio->vbr ? 1 : 0;
}

MP3SUMMARY_API int64_t mp3sAudioFrames(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    // The count is unsigned inside and signed outside. One above INT64_MAX would turn negative in
    // the cast, so it is reported as unknown, -1, while a known count of 0 stays 0.
    return audio != nullptr && audio->hasFrames && audio->frames <= static_cast<uint64_t>(INT64_MAX)
               ? static_cast<int64_t>(audio->frames)
               : -1;
}

MP3SUMMARY_API const char *mp3sAudioEncoder(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    // The pointer leads into the result's own string, so it must not be used after the result is
    // freed.
    return audio != nullptr && !audio->encoder.empty() ? audio->encoder.c_str() : nullptr;
}

MP3SUMMARY_API int32_t mp3sAudioEncoderDelay(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    // One flag covers the delay and the padding, so both are known or both are -1. A delay of 0 is
    // a real value and stays distinct from that.
    return audio != nullptr && audio->hasDelays ? static_cast<int32_t>(audio->encoderDelay) : -1;
}

MP3SUMMARY_API int32_t mp3sAudioEncoderPadding(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    return audio != nullptr && audio->hasDelays ? static_cast<int32_t>(audio->encoderPadding) : -1;
}

MP3SUMMARY_API const char *mp3sAudioDurationFrom(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    return audio != nullptr ? durationSourceName(audio->durationFrom) : nullptr;
}

MP3SUMMARY_API uint64_t mp3sAudioOffset(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    // Audio that starts at the first byte also gives 0, so 0 alone does not mean there is no
    // audio.
    return audio != nullptr ? audio->audioOffset : 0;
}

MP3SUMMARY_API double mp3sAudioStreamDuration(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    return audio != nullptr ? audio->streamDuration : 0;
}

MP3SUMMARY_API const char *mp3sAudioEncoderSettings(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    return audio != nullptr && !audio->encoderSettings.empty() ? audio->encoderSettings.c_str() : nullptr;
}

MP3SUMMARY_API uint32_t mp3sAudioLowpass(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    return audio != nullptr ? audio->lowpass : 0;
}

MP3SUMMARY_API double mp3sAudioTrackGain(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    // A gain of 0 is a real value, so an unknown one is NaN. NaN compares unequal even to itself:
    // callers need isnan, not ==.
    return audio != nullptr && audio->hasTrackGain ? audio->trackGain : NAN;
}

MP3SUMMARY_API double mp3sAudioTrackPeak(const Mp3sResult *result) {
    const AudioProperties *audio = audioOf(result);
    return audio != nullptr && audio->hasTrackPeak ? audio->trackPeak : NAN;
}

}  // extern "C"
