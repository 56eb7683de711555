// file_reading.hpp -- one file, from its bytes to a result: status, reads, merge, decoding.
#pragma once

#include <cstdint>
#include <string>

#include "bytes/bytes.hpp"
#include "result.hpp"

namespace mp3s_impl {

struct ReadSettings {
    std::string forcedEncoding;  // empty: decide per file
    uint64_t maxFileMemory = MP3S_DEFAULT_MAX_FILE_MEMORY;
    bool wantRaw = false;        // the reader's own summary too
    bool wantExactDuration = false;  // every frame counted
    bool wantPictureData = false;    // the pictures' bytes, not their facts alone
};

// Fills `result`. Throws std::bad_alloc when memory runs out.
void summarizeFile(const ByteSource &source, const ReadSettings &settings, Mp3sResult &result);

void setFailure(Mp3sResult &result, Mp3sStatus status, int errorNumber, std::string error);

}  // namespace mp3s_impl
