// audio_reading.hpp -- a file's audio properties from the bytes its tags' reads brought in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/file_stream.hpp"
#include "mp3_sniff.hpp"
#include "result.hpp"

namespace mp3s_impl {

// Where the audio is looked for: the bytes held from `start` on, and the audio's end.
struct AudioSearch {
    const unsigned char *held = nullptr;
    size_t heldSize = 0;
    uint64_t start = 0;
    uint64_t audioEnd = 0;
};

// Finds the first frame (reading the search window only when the bytes held do not decide)
// and sets result.audio; with `exact`, every frame is counted. The sniff's outcome: ReadError
// with errno set.
SniffResult readAudioProperties(const ByteSource &source, const AudioSearch &search, bool exact,
                                Mp3sResult &result);

}  // namespace mp3s_impl
