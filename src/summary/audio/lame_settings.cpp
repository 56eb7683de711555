// lame_settings.cpp -- the encoder's command-line settings as its LAME extension records them.
#include "lame_settings.hpp"

namespace mp3s_impl {

namespace {

// The named presets' codes, from 1000 on, in code order.
constexpr const char *kNamedPresets[] = {
    "r3mix", "standard", "extreme", "insane", "fast standard", "fast extreme", "medium", "fast medium",
};
constexpr uint32_t kFirstNamedPreset = 1000;
// -V 9 to -V 0 are the presets 410 to 500, ten apart.
constexpr uint32_t kFirstVbrPreset = 410;
constexpr uint32_t kLastVbrPreset = 500;

bool isVbr(int method) { return method >= 3 && method <= 6; }
bool isAbr(int method) { return method == 2 || method == 9; }
bool isCbr(int method) { return method == 1 || method == 8; }

}  // namespace

std::string encoderSettingsOf(const AudioHeaders &headers) {
    const LameExtension &lame = headers.lame;
    if (headers.encoder.empty()) return std::string();
    const uint32_t preset = lame.preset;
    if (preset >= kFirstNamedPreset && preset - kFirstNamedPreset < sizeof kNamedPresets / sizeof *kNamedPresets) {
        return std::string("--preset ") + kNamedPresets[preset - kFirstNamedPreset];
    }
    if (isVbr(lame.vbrMethod)) {
        if (preset >= kFirstVbrPreset && preset <= kLastVbrPreset && preset % 10 == 0) {
            return "-V " + std::to_string((kLastVbrPreset - preset) / 10);
        }
        // The quality is 100 - 10 * V - q, q the algorithm's quality from 0 to 9.
        if (headers.hasQuality && headers.quality <= 100) return "-V " + std::to_string((100 - headers.quality) / 10);
        return std::string();
    }
    // 255 stands for "255 or more": no bit rate to name.
    if (lame.bitRate == 0 || lame.bitRate == 255) return std::string();
    if (isAbr(lame.vbrMethod)) return "--abr " + std::to_string(lame.bitRate);
    if (isCbr(lame.vbrMethod)) return "-b " + std::to_string(lame.bitRate);
    return std::string();
}

}  // namespace mp3s_impl
