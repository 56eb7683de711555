// text_store.cpp -- copying frame texts into zero-terminated host blocks.
#include "id3/text_store.hpp"

#include <cstring>

#include "id3/frame_text.hpp"
#include "id3/text_decoding.hpp"
#include "id3/text_values.hpp"
#include "reader/host_calls.hpp"

namespace mp3 {

namespace {

// Most texts, lyrics and long comments included, fit in 1 KB: they are decoded
// once, here, and copied into their block; longer ones are measured, then decoded.
constexpr size_t kLocalTextSize = 1024;

}  // namespace

char *storeText(ReaderContext *context, const TextPart *parts, size_t partCount) {
    uint8_t local[kLocalTextSize];
    size_t total = 0;  // the stored length
    size_t room = 0;   // what the parts need before their values are joined
    for (size_t index = 0; index < partCount; ++index) {
        const TextPart &part = parts[index];
        const size_t space = total < kLocalTextSize ? kLocalTextSize - total : 0;
        size_t decoded =
            decodeText(part.encoding, part.bytes, space > 0 ? local + total : nullptr, space);
        room += decoded;
        // Only a part that is whole in the local buffer can be joined there.
        if (part.values && decoded > 0 && decoded <= space) {
            decoded = joinValues(local + total, decoded);
        }
        total += decoded;
    }
    // Frames lie inside a tag of at most 2^29 bytes, so the sums stay well within int32_t.
    if (total <= kLocalTextSize) {
        uint8_t *block = hostBytes(context, static_cast<int64_t>(total) + 1);
        if (block != nullptr && total > 0) std::memcpy(block, local, total);
        return reinterpret_cast<char *>(block);
    }
    // Joined in place, a long text of several values leaves zero bytes at the
    // end of its block.
    uint8_t *block = hostBytes(context, static_cast<int64_t>(room) + 1);
    if (block == nullptr) return nullptr;
    writeText(parts, partCount, block, room);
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
