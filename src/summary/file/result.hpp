// result.hpp -- what one file's read leaves for the caller, behind the opaque Mp3sResult.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "audio/audio.hpp"
#include "mp3summary.h"
#include "bytes/bytes.hpp"
#include "media/media.hpp"
#include "tags/tags.hpp"

// Every text is UTF-8, zero-terminated and owned by `texts`.
struct Mp3sResult {
    Mp3sStatus status = MP3S_OK;
    int errorNumber = 0;
    std::string error;             // empty for ok and no_tag
    const char *encoding = nullptr;  // the legacy encoding used, or null
    uint32_t codePage = 0;
    std::vector<std::pair<const char *, const char *>> tags;  // key, value in output order
    std::vector<std::pair<uint32_t, uint32_t>> tagSpans;  // beside tags: first value, count
    std::vector<const char *> tagValues;                  // each tag's values one by one
    std::vector<mp3s_impl::BinaryFrame> binary;           // frames held in binary, in tag order
    bool rawWanted = false;  // MP3S_WANT_RAW: the JSON has a "raw" member
    bool hasRaw = false;
    mp3s_impl::RawSummary raw;
    bool hasAudio = false;  // a first frame was found
    mp3s_impl::AudioProperties audio;
    mp3s_impl::TagMedia media;           // pictures and chapters
    std::vector<const char *> tagTypes;  // "id3v2.3", "apev2", "id3v1.1", ... in file order
    std::vector<std::string> warnings;
    std::string json;
    std::string fieldText;  // the last mp3sFieldText that had to be made
    mp3s_impl::TextPool texts;
};

namespace mp3s_impl {

// Empties everything a read could have filled, so that a failure shows nothing of what was read
// before it: tags, values, binary frames, the raw summary, the audio, the encoding, the tag types,
// pictures, chapters and warnings. The status and error stay as they are. Never throws.
void emptyReadParts(Mp3sResult &result) noexcept;

}  // namespace mp3s_impl
