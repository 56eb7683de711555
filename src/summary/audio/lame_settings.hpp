// lame_settings.hpp -- the encoder's command-line settings as its LAME extension records them.
#pragma once

#include <string>

#include "audio_headers.hpp"

namespace mp3s_impl {

// "--preset extreme", "-V 2", "--abr 160" or "-b 320", from the extension's preset, VBR
// method and bit rate and the Xing header's quality; empty when they tell nothing.
std::string encoderSettingsOf(const AudioHeaders &headers);

}  // namespace mp3s_impl
