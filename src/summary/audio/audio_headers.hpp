// audio_headers.hpp -- the headers an encoder leaves in the first frame: Xing or Info, LAME, VBRI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "mpeg_header.hpp"

namespace mp3s_impl {

enum class FrameCountHeader { None, Xing, Info, Vbri };

struct AudioHeaders {
    FrameCountHeader kind = FrameCountHeader::None;
    bool hasFrames = false;
    uint32_t frames = 0;      // the audio frames, without the one holding the header
    bool hasBytes = false;
    uint32_t bytes = 0;       // the audio's bytes, as the encoder counted them
    std::string encoder;      // e.g. "LAME3.100"; empty when none
    bool hasDelays = false;   // the LAME extension's encoder delay and padding, in samples
    uint32_t encoderDelay = 0;
    uint32_t encoderPadding = 0;
    int vbrMethod = -1;       // the LAME extension's, or -1
};

// Reads the headers in the first frame, `size` bytes from its frame header on.
AudioHeaders readAudioHeaders(const unsigned char *frame, size_t size, const MpegHeader &header);

}  // namespace mp3s_impl
