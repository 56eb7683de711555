// audio_names.hpp -- the audio's named kinds, and their names as the JSON and the C API give them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mpeg_header.hpp"

namespace mp3s_impl {

// Where the duration came from; "+lame": the encoder's delay and padding taken off.
enum class DurationSource : uint8_t { Xing, Info, Vbri, Estimate, FrameScan, XingLame, InfoLame, FrameScanLame };

constexpr size_t kDurationSourceCount = 8;
constexpr size_t kChannelModeCount = 4;
constexpr size_t kMpegVersionCount = 3;
extern const char *const kDurationSourceNames[kDurationSourceCount];
extern const char *const kChannelModeNames[kChannelModeCount];
extern const char *const kMpegVersionNames[kMpegVersionCount];

inline const char *durationSourceName(DurationSource source) { return kDurationSourceNames[size_t(source)]; }
inline const char *channelModeName(ChannelMode mode) { return kChannelModeNames[size_t(mode)]; }
inline const char *mpegVersionName(MpegVersion version) { return kMpegVersionNames[size_t(version)]; }

}  // namespace mp3s_impl
