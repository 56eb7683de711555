// mp3_sniff.hpp -- tells an MP3 file from any other before the reader is asked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file_stream.hpp"

namespace mp3s_impl {

// How far into a file an MPEG audio frame may start for the file to count as MP3.
constexpr int64_t kSyncSearchBytes = 64 * 1024;

// The length in bytes of the MPEG audio frame whose 4-byte header this is, or 0 when the
// header is not one (no sync, a reserved version, layer, bit rate or sample rate, or the
// free-format bit rate, whose length the header does not give).
size_t mpegFrameLength(const unsigned char *header);

enum class SniffResult { Mp3, NotMp3, ReadError };

// Looks for a frame sync in the first 64 KiB followed, where the frame's length says, by a
// second valid frame header, or by the end of the file. For files with neither tag: a tag's marker decides on its own.
SniffResult findMpegAudio(const ByteSource &source);

}  // namespace mp3s_impl
