// audio_headers.hpp -- the headers an encoder leaves in the first frame: Xing or Info, LAME, VBRI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "id3/byte_view.hpp"
#include "mpeg_header.hpp"

namespace mp3s_impl {

enum class FrameCountHeader { None, Xing, Info, Vbri };

// What the LAME extension after a Xing or Info header tells of the encoder's run.
struct LameExtension {
    int vbrMethod = -1;        // 1 CBR, 2 ABR, 3 to 6 VBR, 8 CBR two-pass, 9 ABR two-pass; -1 none
    uint32_t lowpass = 0;      // Hz; 0 when not told
    bool hasTrackPeak = false;
    double trackPeak = 0;      // 1.0 is full scale
    bool hasTrackGain = false;
    double trackGain = 0;      // dB
    uint32_t bitRate = 0;      // kbit/s: CBR's, ABR's target, VBR's least; 255 means 255 or more
    uint32_t preset = 0;       // the preset's code; 0 when none
};

struct AudioHeaders {
    FrameCountHeader kind = FrameCountHeader::None;
    bool hasFrames = false;
    uint32_t frames = 0;      // the audio frames, without the one holding the header
    bool hasBytes = false;
    uint32_t bytes = 0;       // the audio's bytes, as the encoder counted them
    bool hasQuality = false;
    uint32_t quality = 0;     // the Xing header's 0 to 100
    std::string encoder;      // e.g. "LAME3.100"; empty when none
    bool hasDelays = false;   // the LAME extension's encoder delay and padding, in samples
    uint32_t encoderDelay = 0;
    uint32_t encoderPadding = 0;
    LameExtension lame;       // set when `encoder` is
};

// Reads the headers in the first frame, whose bytes from its frame header on `frame` holds.
AudioHeaders readAudioHeaders(mp3::ByteView frame, const MpegHeader &header);

// Whether the frame holds a Xing, Info or VBRI header where one stands: the frame that starts
// a stream, which is no audio.
bool holdsFrameCountHeader(mp3::ByteView frame, const MpegHeader &header);

}  // namespace mp3s_impl
