// text_store.cpp -- copying frame texts into zero-terminated host blocks.
#include "id3/text_store.hpp"

#include <cstring>

#include "id3/text_decoding.hpp"
#include "id3/text_values.hpp"
#include "reader/host_calls.hpp"

namespace mp3 {

namespace {

// Most texts are short: they are decoded once, here, and copied into their block.
constexpr size_t kLocalTextSize = 256;

size_t decodePart(const TextPart &part, uint8_t *out, size_t capacity) {
    return part.values ? decodeValues(part.encoding, part.bytes, out, capacity)
                       : decodeText(part.encoding, part.bytes, out, capacity);
}

}  // namespace

char *storeText(ReaderContext *context, const TextPart *parts, size_t partCount) {
    uint8_t local[kLocalTextSize];
    size_t total = 0;
    for (size_t index = 0; index < partCount; ++index) {
        const size_t room = total < kLocalTextSize ? kLocalTextSize - total : 0;
        total += decodePart(parts[index], room > 0 ? local + total : nullptr, room);
    }
    // Frames lie inside a tag of at most 2^29 bytes, so the sum stays well within int32_t.
    uint8_t *block = hostBytes(context, static_cast<int64_t>(total) + 1);
    if (block == nullptr) return nullptr;
    if (total <= kLocalTextSize) {
        if (total > 0) std::memcpy(block, local, total);
        return reinterpret_cast<char *>(block);
    }
    size_t offset = 0;
    for (size_t index = 0; index < partCount; ++index) {
        offset += decodePart(parts[index], block + offset, total - offset);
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
