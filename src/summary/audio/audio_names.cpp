// audio_names.cpp -- the audio's named kinds, in the order of their enums. Data only.
#include "audio_names.hpp"

namespace mp3s_impl {

const char *const kDurationSourceNames[kDurationSourceCount] = {
    "xing",
    "info",
    "vbri",
    "estimate",
    "frame_scan",
    "xing+lame",
    "info+lame",
    "frame_scan+lame",
};

const char *const kChannelModeNames[kChannelModeCount] = {
    "stereo",
    "joint_stereo",
    "dual_channel",
    "mono",
};

const char *const kMpegVersionNames[kMpegVersionCount] = {
    "1",
    "2",
    "2.5",
};

}  // namespace mp3s_impl
