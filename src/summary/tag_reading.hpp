// tag_reading.hpp -- the ID3v2 tag's frames, read once through the tag model into the reader's terms.
#pragma once

#include "file_bytes.hpp"
#include "id3/tag_header.hpp"
#include "raw_summary.hpp"
#include "tag_media.hpp"
#include "text_pool.hpp"

namespace mp3s_impl {

// Walks the tag in `bytes` (whose region starts at the file's first byte) and fills `summary`
// as the reader's handlers fill theirs from a file without a trailer: the last TIT2 as the
// title, the comment by the reader's rule, the last TLAN's code page, and every other known
// frame as a property named by its description, in tag order. Texts are as the reader stores
// them (UTF-16 as UTF-8, the rest as stored) and kept in `texts`. Returns false when a read
// failed (see bytes.readError()). Throws std::bad_alloc.
// The same over a tag held whole in memory (`tag`: the bytes after its header), such as one
// appended at the file's end.
void readHeldTag(uint8_t *tag, const mp3::TagHeader &header, TextPool &texts, RawSummary &summary,
                 MediaGathering *media);

// With `media`, pictures and chapters are gathered there as well.
bool readId3v2(FileBytes &bytes, const mp3::TagHeader &header, TextPool &texts, RawSummary &summary,
               MediaGathering *media = nullptr);

}  // namespace mp3s_impl
