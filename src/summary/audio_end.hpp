// audio_end.hpp -- where a file's audio ends: before the ID3v1, APEv2 and Lyrics3 tags at its end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mp3s_impl {

// `tail` holds the file's last `tailSize` bytes (of `fileSize`). The offset where the trailing
// tags start, as far as the tail shows them; `fileSize` when there are none.
uint64_t audioEndOf(const unsigned char *tail, size_t tailSize, uint64_t fileSize);

}  // namespace mp3s_impl
