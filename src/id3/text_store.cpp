// text_store.cpp -- copying frame texts into zero-terminated host blocks.
#include "id3/text_store.hpp"

#include <cstring>

#include "id3/text_decoding.hpp"
#include "reader/host_calls.hpp"

namespace mp3 {

char *storeText(ReaderContext *context, const TextPart *parts, size_t partCount) {
    size_t total = 0;
    for (size_t index = 0; index < partCount; ++index) {
        total += decodedSize(parts[index].encoding, parts[index].bytes);
    }
    // Frames lie inside a tag of at most 2^29 bytes, so the sum stays well within int32_t.
    uint8_t *block = hostBytes(context, static_cast<int64_t>(total) + 1);
    if (block == nullptr) return nullptr;
    size_t offset = 0;
    for (size_t index = 0; index < partCount; ++index) {
        offset += decodeText(parts[index].encoding, parts[index].bytes, block + offset,
                             total - offset);
    }
    return reinterpret_cast<char *>(block);
}

char *storeBytes(ReaderContext *context, ByteView bytes, int64_t blockSize) {
    uint8_t *block = hostBytes(context, blockSize);
    if (block == nullptr) return nullptr;
    const size_t room = static_cast<size_t>(blockSize);
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size() < room ? bytes.size() : room);
    return reinterpret_cast<char *>(block);
}

}  // namespace mp3
