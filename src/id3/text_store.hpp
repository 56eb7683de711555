// text_store.hpp -- copying frame texts into zero-terminated host blocks.
#pragma once

#include "id3/byte_view.hpp"
#include "id3/text_part.hpp"
#include "mp3reader.h"

namespace mp3 {

// A zero-filled block holding the parts decoded one after another and a
// terminator, or null when the host refuses it.
char *storeText(ReaderContext *context, const TextPart *parts, size_t partCount);

inline char *storeText(ReaderContext *context, TextPart part) {
    return storeText(context, &part, 1);
}

inline char *storeText(ReaderContext *context, uint8_t encoding, ByteView bytes) {
    return storeText(context, TextPart{encoding, bytes});
}

// `count` bytes copied into a zero-filled block of `blockSize` bytes.
char *storeBytes(ReaderContext *context, ByteView bytes, int64_t blockSize);

}  // namespace mp3
