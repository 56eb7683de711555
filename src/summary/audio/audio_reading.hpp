// audio_reading.hpp -- a file's audio properties from the bytes its tags' reads brought in.
#pragma once

#include <cstddef>
#include <cstdint>

#include <string>
#include <vector>

#include "audio_properties.hpp"
#include "bytes/bytes.hpp"
#include "mp3_sniff.hpp"

namespace mp3s_impl {

// Where the audio is looked for: the bytes held from `start` on, and the audio's end.
struct AudioSearch {
    const unsigned char *held = nullptr;
    size_t heldSize = 0;
    uint64_t start = 0;
    uint64_t audioEnd = 0;
};

// Finds the first frame (reading the search window only when the bytes held do not decide)
// and measures it into `audio`, its doubts into `warnings`; with `exact`, every frame is
// counted. The sniff's outcome: `audio` is set on Mp3; ReadError with errno set.
SniffResult readAudioProperties(const ByteSource &source, const AudioSearch &search, bool exact,
                                AudioProperties &audio, std::vector<std::string> &warnings);

}  // namespace mp3s_impl
