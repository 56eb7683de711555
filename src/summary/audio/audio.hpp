// audio.hpp -- the face of audio/: the audio's properties, measured from a file's frames, and
// the sniff that tells an MPEG stream.
// Other folders include this header only.
#pragma once

#include "audio_reading.hpp"
#include "audio_properties.hpp"
#include "mp3_sniff.hpp"
