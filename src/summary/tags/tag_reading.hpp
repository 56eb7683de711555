// tag_reading.hpp -- the ID3v2 tag's frames, every one of them, read once through the tag model.
#pragma once

#include "bytes/bytes.hpp"
#include "id3/tag_header.hpp"
#include "tag_frames.hpp"
#include "media/media.hpp"

namespace mp3s_impl {

// Walks the tag in `bytes` (whose region starts at the file's first byte) and fills `frames`
// with every frame in tag order, known to the reader's table or not, but pictures and
// chapters (APIC, CHAP, CTOC), which are left out. Text values come one by one, each decoded
// by its own encoding; a binary frame's body is brought in only when it has an owner or a
// description to tell. Returns false when a read failed (see bytes.readError()). Throws
// std::bad_alloc.
// With `media`, the pictures and chapters are gathered there.
bool readTagFrames(FileBytes &bytes, const mp3::TagHeader &header, TextPool &texts,
                   TagFrames &frames, MediaGathering *media = nullptr);

// The same over a tag held whole in memory (`tag`: the bytes after its header), such as one
// appended at the file's end.
void readHeldTagFrames(uint8_t *tag, const mp3::TagHeader &header, TextPool &texts,
                       TagFrames &frames, MediaGathering *media);

}  // namespace mp3s_impl
