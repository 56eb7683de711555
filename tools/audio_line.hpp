// audio_line.hpp -- the audio's properties on one line for people.
#pragma once

#include <string>

#include "mp3summary.hpp"

namespace mp3summary {

// "3:25.4, 245 kb/s VBR, 44.1 kHz, joint stereo, MPEG-1 Layer III (LAME3.100)".
std::string audioLine(const mp3s::Audio &audio);

// A duration in seconds as "m:ss.t", or "h:mm:ss.t" from an hour on.
std::string durationText(double seconds);

}  // namespace mp3summary
