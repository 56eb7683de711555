// binary_frames.cpp -- what frames without a text structure say about themselves.
#include "id3/binary_frames.hpp"

#include "id3/text_decoding.hpp"

namespace mp3 {

namespace {

constexpr size_t kShortestCounter = 4;
constexpr size_t kWidestCounter = 8;

// The Latin-1 text before the first zero byte and what follows that byte.
bool splitAtZero(ByteView bytes, ByteView &before, ByteView &after) {
    return splitAtTerminator(kLatin1, bytes, before, after);
}

}  // namespace

Counter readCounter(ByteView bytes) {
    // One to three bytes read as no counter at all, not as a small number.
    if (bytes.size() < kShortestCounter) return Counter{false, 0};
    // Length alone decides: nine bytes saturate even when the leading ones are zero.
    if (bytes.size() > kWidestCounter) return Counter{true, UINT64_MAX};
    uint64_t value = 0;
    // Each byte shifts the earlier ones up by eight bits: 00 00 01 02 gives 258.
    for (size_t index = 0; index < bytes.size(); ++index) value = (value << 8) | bytes.at(index);
    return Counter{true, value};
}

Popularimeter readPopularimeter(ByteView body) {
    Popularimeter result{false, ByteView(), 0, Counter{false, 0}};
    ByteView rest;
    if (!splitAtZero(body, result.email, rest) || rest.empty()) return result;
    result.wellFormed = true;
    result.rating = rest.at(0);
    // A missing or too short counter leaves the frame well formed; only counter.present tells.
    result.counter = readCounter(rest.after(1));
    return result;
}

OwnedData readOwnedData(ByteView body) {
    OwnedData result{false, ByteView(), ByteView()};
    if (!splitAtZero(body, result.owner, result.data)) {
        // Without a terminator the whole body stands as the owner, so callers must check
        // wellFormed before relying on it.
        result.owner = body;
        return result;
    }
    result.wellFormed = true;
    return result;
}

TextPart objectDescriptionOf(ByteView body) {
    // An empty body gives encoding 0 here, then fails the first split.
    const uint8_t encoding = body.at(0);
    ByteView mime;
    ByteView rest;
    if (!splitAtZero(body.after(1), mime, rest)) return TextPart{encoding, ByteView()};
    ByteView fileName;
    ByteView afterName;
    if (!splitAtTerminator(encoding, rest, fileName, afterName)) return TextPart{encoding, ByteView()};
    ByteView description;
    ByteView object;
    // An unterminated description is dropped, not returned in part; the encoding is still
    // reported.
    if (!splitAtTerminator(encoding, afterName, description, object)) return TextPart{encoding, ByteView()};
    return TextPart{encoding, description};
}

}  // namespace mp3
