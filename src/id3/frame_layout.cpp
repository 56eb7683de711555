// frame_layout.cpp -- frame headers of ID3v2.2, ID3v2.3 and ID3v2.4.
#include "id3/frame_layout.hpp"

#include <cstring>

#include "id3/v22_identifiers.hpp"
#include "mp3reader.h"

namespace mp3 {

namespace {

constexpr size_t kV22HeaderSize = 6;
constexpr size_t kHeaderSize = 10;

// Where a frame of this size would end: the end of the tag, padding, or the
// next frame's identifier.
bool landsOnBoundary(ByteView tag, size_t bodyStart, uint64_t bodySize) {
    const ByteView rest = tag.after(bodyStart);
    if (bodySize > rest.size()) return false;
    const ByteView next = rest.after(static_cast<size_t>(bodySize));
    return next.empty() || next.at(0) == 0 || isFrameIdentifier(next);
}

// ID3v2.4 sizes are synchsafe, but taggers often write plain ones: take the
// plain reading when the synchsafe one is impossible or lands nowhere.
uint64_t v24BodySize(ByteView tag, size_t position) {
    const ByteView size = tag.after(position + 4).first(4);
    const uint64_t plain = size.bigEndian(0, 4);
    const bool synchsafeInvalid = ((size.at(0) | size.at(1) | size.at(2) | size.at(3)) & 0x80) != 0;
    if (synchsafeInvalid) return plain;
    const uint64_t synchsafe = mp3SynchsafeInt(size.at(0), size.at(1), size.at(2), size.at(3));
    const size_t bodyStart = position + kHeaderSize;
    if (synchsafe != plain && !landsOnBoundary(tag, bodyStart, synchsafe) &&
        landsOnBoundary(tag, bodyStart, plain)) {
        return plain;
    }
    return synchsafe;
}

}  // namespace

bool readFrameHeader(ByteView tag, size_t position, TagVersion version, FrameHeader &header) {
    const ByteView frame = tag.after(position);
    header = FrameHeader{};
    uint64_t bodySize = 0;
    if (version == TagVersion::kV22) {
        if (!frame.has(kV22HeaderSize)) return false;
        header.headerSize = kV22HeaderSize;
        bodySize = frame.bigEndian(3, 3);
        const char *successor = v22Successor(frame.data());
        if (successor != nullptr) std::memcpy(header.identifier, successor, 4);
    } else {
        if (!frame.has(kHeaderSize)) return false;
        header.headerSize = kHeaderSize;
        // An identifier with a zero byte is thereby shorter and matches no row.
        std::memcpy(header.identifier, frame.data(), 4);
        header.flags = static_cast<uint16_t>(frame.bigEndian(8, 2));
        bodySize = version == TagVersion::kV23 ? frame.bigEndian(4, 4) : v24BodySize(tag, position);
    }
    if (bodySize > frame.size() - header.headerSize) return false;
    header.bodySize = static_cast<size_t>(bodySize);
    return true;
}

}  // namespace mp3
