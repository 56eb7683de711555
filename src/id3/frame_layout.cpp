// frame_layout.cpp -- frame headers of ID3v2.2, ID3v2.3 and ID3v2.4.
#include "id3/frame_layout.hpp"

#include <cstring>

#include "id3/synchsafe.hpp"
#include "id3/v22_identifiers.hpp"

namespace mp3 {

namespace {

constexpr size_t kV22HeaderSize = 6;
constexpr size_t kHeaderSize = 10;

// Where a tag's bytes are brought in, the scan from the end takes them a piece at a time.
constexpr size_t kPaddingPiece = 64 * 1024;

// The offset after the last non-zero byte of `size` bytes, or 0.
size_t nonZeroEnd(const uint8_t *data, size_t size) {
    size_t end = size;
    // Padding runs to kilobytes: a word at a time, then byte by byte.
    for (uint64_t word = 0; end >= sizeof(word); end -= sizeof(word)) {
        std::memcpy(&word, data + end - sizeof(word), sizeof(word));
        if (word != 0) break;
    }
    while (end > 0 && data[end - 1] == 0) --end;
    return end;
}

size_t paddingStart(const TagBytes &tag) {
    size_t end = tag.size();
    while (end > 0) {
        const size_t start = end > kPaddingPiece ? end - kPaddingPiece : 0;
        // Bytes that cannot be read end the walk anyway; taken as no padding.
        if (!tag.ensure(start, end - start)) return tag.size();
        const size_t found = nonZeroEnd(tag.data() + start, end - start);
        if (found > 0) return start + found;
        end = start;
    }
    return 0;
}

// The sizes a frame header states, read as ID3v2.4 prescribes and as plain
// 32-bit numbers (what many ID3v2.4 taggers write).
struct SizeReadings {
    bool synchsafeValid;
    uint64_t synchsafe;
    uint64_t plain;
};

SizeReadings sizeReadings(ByteView sizeBytes) {
    const bool synchsafeValid =
        ((sizeBytes.at(0) | sizeBytes.at(1) | sizeBytes.at(2) | sizeBytes.at(3)) & 0x80) == 0;
    return {synchsafeValid,
            synchsafeValue(sizeBytes.at(0), sizeBytes.at(1), sizeBytes.at(2), sizeBytes.at(3)),
            sizeBytes.bigEndian(0, 4)};
}

// Whether a frame of this size would end where a tag can go on: at the end of
// the tag, at padding that runs to the end, or at a frame header whose own
// size fits in what is left. Bytes inside a text (four capitals, a zero byte
// of UTF-16) pass for none of these.
bool landsOnBoundary(const TagBytes &tag, size_t &padding, size_t bodyStart, uint64_t bodySize) {
    const ByteView rest = tag.view().after(bodyStart);
    if (bodySize > rest.size()) return false;
    const size_t landing = bodyStart + static_cast<size_t>(bodySize);
    if (tag.ensure(landing, kHeaderSize)) {
        const ByteView next = tag.view().after(landing);
        if (next.has(kHeaderSize) && isFrameIdentifier(next)) {
            const SizeReadings size = sizeReadings(next.after(4).first(4));
            const uint64_t room = next.size() - kHeaderSize;
            if (size.plain <= room || (size.synchsafeValid && size.synchsafe <= room)) return true;
        }
    }
    // Found once per tag: rescanning from each landing place could cost a
    // pass over a long run of zeros for every frame before it.
    if (padding == kPaddingUnknown) padding = paddingStart(tag);
    return landing >= padding;
}

// ID3v2.4 sizes are synchsafe, but taggers often write plain ones: take the
// plain reading when the synchsafe one is impossible or lands nowhere.
uint64_t v24BodySize(const TagBytes &tag, size_t position, size_t &padding) {
    const ByteView sizeBytes = tag.view().after(position + 4).first(4);
    const uint32_t plain = sizeBytes.bigEndian(0, 4);
    if (plain < 0x80) return plain;  // one byte below 128: both readings agree
    const SizeReadings size = sizeReadings(sizeBytes);
    if (!size.synchsafeValid) return size.plain;
    const size_t bodyStart = position + kHeaderSize;
    if (size.synchsafe != size.plain &&
        !landsOnBoundary(tag, padding, bodyStart, size.synchsafe) &&
        landsOnBoundary(tag, padding, bodyStart, size.plain)) {
        return size.plain;
    }
    return size.synchsafe;
}

}  // namespace

bool readFrameHeader(const TagBytes &tag, size_t position, TagVersion version, FrameHeader &header,
                     size_t &padding) {
    if (!tag.ensure(position, kHeaderSize)) return false;
    const ByteView frame = tag.view().after(position);
    header = FrameHeader{};
    uint64_t bodySize = 0;
    if (version == TagVersion::kV22) {
        if (!frame.has(kV22HeaderSize)) return false;
        header.headerSize = kV22HeaderSize;
        bodySize = frame.bigEndian(3, 3);
        const char *successor = v22Successor(frame.data());
        // An identifier without successor is kept as it stands, three characters.
        std::memcpy(header.identifier, successor != nullptr ? successor : reinterpret_cast<const char *>(frame.data()),
                    successor != nullptr ? 4 : 3);
    } else {
        if (!frame.has(kHeaderSize)) return false;
        header.headerSize = kHeaderSize;
        // An identifier with a zero byte is thereby shorter and matches no row.
        std::memcpy(header.identifier, frame.data(), 4);
        header.flags = static_cast<uint16_t>(frame.bigEndian(8, 2));
        bodySize = version == TagVersion::kV23 ? frame.bigEndian(4, 4)
                                               : v24BodySize(tag, position, padding);
    }
    if (bodySize > frame.size() - header.headerSize) return false;
    header.bodySize = static_cast<size_t>(bodySize);
    return true;
}

}  // namespace mp3
