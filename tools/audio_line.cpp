// audio_line.cpp -- the audio's properties on one line for people.
#include "audio_line.hpp"

#include <cmath>
#include <cstdio>

namespace mp3summary {

namespace {

// 44100 as "44.1", 8000 as "8", 22050 as "22.05".
std::string kiloHertz(uint32_t hertz) {
    std::string text = std::to_string(hertz / 1000);
    const uint32_t rest = hertz % 1000;
    if (rest == 0) return text;
    char fraction[8];
    // The zero padding keeps the place value: 22050 leaves 50, written "050" and trimmed to "05",
    // giving "22.05" and not "22.5".
    std::snprintf(fraction, sizeof fraction, "%03u", static_cast<unsigned>(rest));
    std::string digits = fraction;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return text + "." + digits;
}

// Modes without an underscore to replace pass through unchanged.
std::string channelText(std::string_view mode) {
    if (mode == "joint_stereo") return "joint stereo";
    if (mode == "dual_channel") return "dual channel";
    return std::string(mode);
}

const char *layerText(uint32_t layer) { return layer == 1 ? "I" : layer == 2 ? "II" : "III"; }

// To the millisecond, as the JSON gives seconds: a stored line and a fresh read agree.
uint64_t thousandths(double seconds) {
    return std::isfinite(seconds) && seconds > 0 ? static_cast<uint64_t>(std::llround(seconds * 1000)) : 0;
}

std::string formatted(const char *format, double number) {
    char text[48];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// What the LAME extension says beside the encoder's name, as the encoder's brackets hold it.
std::string encoderText(const mp3s::Audio &audio) {
    std::string text = std::string(audio.encoder.value_or(""));
    if (audio.encoderSettings) text += (text.empty() ? "" : " ") + std::string(*audio.encoderSettings);
    const auto add = [&](const std::string &part) { text += (text.empty() ? "" : ", ") + part; };
    if (audio.lowpass) add("lowpass " + kiloHertz(*audio.lowpass) + " kHz");
    if (audio.trackGain) add("track gain " + formatted("%+.1f", *audio.trackGain) + " dB");
    if (audio.trackPeak) add("track peak " + formatted("%.6g", *audio.trackPeak));
    return text;
}

}  // namespace

std::string millisecondsText(uint64_t milliseconds) {
    const uint64_t seconds = milliseconds / 1000;
    char text[48];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu.%03llu", static_cast<unsigned long long>(seconds / 3600),
                      static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60),
                      static_cast<unsigned long long>(milliseconds % 1000));
    } else {
        std::snprintf(text, sizeof text, "%llu:%02llu.%03llu", static_cast<unsigned long long>(seconds / 60),
                      static_cast<unsigned long long>(seconds % 60), static_cast<unsigned long long>(milliseconds % 1000));
    }
    return text;
}

std::string durationText(double seconds) {
    // Rounding to tenths comes before the split, so a carry reaches the minutes: 59.96 becomes 600
    // tenths and shows as "1:00.0", not "0:60.0". Negative, infinite and NaN durations show as
    // "0:00.0", which also keeps the cast below within range.
    const double tenths = std::isfinite(seconds) && seconds > 0 ? std::round(seconds * 10) : 0;
    const auto whole = static_cast<unsigned long long>(tenths);
    const unsigned long long totalSeconds = whole / 10;
    char text[48];
    // For 3725.4 seconds, 37254 tenths give 3725 whole seconds and the text "1:02:05.4".
    if (totalSeconds >= 3600) {
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu.%llu", totalSeconds / 3600,
                      totalSeconds / 60 % 60, totalSeconds % 60, whole % 10);
    } else {
        std::snprintf(text, sizeof text, "%llu:%02llu.%llu", totalSeconds / 60, totalSeconds % 60,
                      whole % 10);
    }
    return text;
}

std::string audioLine(const mp3s::Audio &audio) {
    std::string line = durationText(audio.duration);
    // 0 is a stream length not known (a line stored before there was one).
    if (const uint64_t stream = thousandths(audio.streamDuration); stream != 0 && stream != thousandths(audio.duration)) {
        line += " (stream " + millisecondsText(stream) + ")";
    }
    line += ", ";
    if (audio.bitrate) {
        line += std::to_string((*audio.bitrate + 500) / 1000) + " kb/s";
    } else {
        line += "free format";
    }
    if (audio.vbr) line += " VBR";
    line += ", " + kiloHertz(audio.sampleRate) + " kHz, " + channelText(audio.channelMode) + ", MPEG-" +
            std::string(audio.mpegVersion) + " Layer " + layerText(audio.layer);
    if (const std::string encoder = encoderText(audio); !encoder.empty()) line += " (" + encoder + ")";
    return line;
}

}  // namespace mp3summary
