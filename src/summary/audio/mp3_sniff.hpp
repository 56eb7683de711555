// mp3_sniff.hpp -- finds a file's MPEG audio in the bytes at hand, reading its search windows if need be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bytes/bytes.hpp"
#include "first_frame.hpp"
#include "mpeg_header.hpp"

namespace mp3s_impl {

enum class SniffResult { Mp3, NotMp3, ReadError };

// Where the search found the first frame, and its bytes (the frame, and what follows it of
// the bytes held or read), which live as long as the bytes held or `window`.
struct FoundAudio {
    FirstFrame frame;
    const unsigned char *bytes = nullptr;
    size_t size = 0;
};

// Looks for the first frame from `start` in `held` (the file's bytes from `start` on), and,
// when those do not decide, in the search window read from `source` into `window` (one read);
// when the window holds none, in at most two more windows, up to kFarSearchBytes past `start`.
// For a file with neither tag this tells MP3 from not; a tag's marker decides on its own.
SniffResult findMpegAudio(const ByteSource &source, const unsigned char *held, size_t heldSize,
                          uint64_t start, uint64_t audioEnd, std::vector<unsigned char> &window,
                          FoundAudio &found);

}  // namespace mp3s_impl
