// mp3_sniff.hpp -- tells an MP3 file from any other before the reader is asked.
#pragma once

#include <cstdint>

namespace mp3summary {

// True when the file starts with an ID3v2 header or an MPEG audio frame
// header, or ends with an ID3v1 trailer. Reads a few bytes with pread.
bool looksLikeMp3(int fd, int64_t size);

}  // namespace mp3summary
