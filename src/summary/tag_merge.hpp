// tag_merge.hpp -- the common keys of a file, ID3v2 first and ID3v1 filling the gaps.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "raw_summary.hpp"
#include "text_pool.hpp"

namespace mp3s_impl {

// The ID3v1 fields as people read them: padding gone, texts in UTF-8; null when empty.
struct Id3v1Fields {
    const char *title = nullptr;
    const char *artist = nullptr;
    const char *album = nullptr;
    const char *year = nullptr;
    const char *comment = nullptr;
    int track = 0;        // ID3v1.1 track, 0 for none
    int genre = 255;      // the genre byte, 255 for none
};

using Tags = std::vector<std::pair<const char *, const char *>>;

// `id3v2` is the read that saw only the ID3v2 tag (texts already UTF-8), or null; `id3v1` the
// trailer's fields, or null. Keys and values are kept in `texts`.
// `ape`, an APE tag's keys and values, or null, fills what ID3v2 left before ID3v1 does.
Tags mergeTags(const RawSummary *id3v2, const Id3v1Fields *id3v1, TextPool &texts,
               const Tags *ape = nullptr);

// The language code of a code page, as the reader's table gives it, or null.
const char *languageOfCodePage(uint32_t codePage);

}  // namespace mp3s_impl
