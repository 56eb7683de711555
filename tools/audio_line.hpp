// audio_line.hpp -- the audio's properties on one line for people.
#pragma once

#include <cstdint>
#include <string>

#include "mp3summary.hpp"

namespace mp3summary {

// "3:25.4 (stream 3:25.437), 245 kb/s VBR, 44.1 kHz, joint stereo, MPEG-1 Layer III
// (LAME3.100 -V 2, lowpass 19.5 kHz, track gain -6.2 dB, track peak 0.988)": the stream's length
// where it is not the duration, the LAME extension's facts in the encoder's brackets.
std::string audioLine(const mp3s::Audio &audio);

// A duration in seconds as "m:ss.t", or "h:mm:ss.t" from an hour on.
std::string durationText(double seconds);
// A time in milliseconds as "m:ss.mmm", or "h:mm:ss.mmm" from an hour on.
std::string millisecondsText(uint64_t milliseconds);

}  // namespace mp3summary
