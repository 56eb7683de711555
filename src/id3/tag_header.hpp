// tag_header.hpp -- the ID3v2 tag header: versions, flags and the extended header.
#pragma once

#include <cstdint>

#include "id3/byte_view.hpp"

namespace mp3 {

constexpr int32_t kTagHeaderSize = 10;

constexpr uint8_t kTagUnsynchronised = 0x80;
constexpr uint8_t kTagExtendedHeader = 0x40;  // compression in ID3v2.2
constexpr uint8_t kTagV22Compressed = 0x40;

// Frame layouts by header byte 3; any version other than 2 and 3 reads as 4.
enum class TagVersion { kV22, kV23, kV24 };

inline TagVersion tagVersionOf(uint8_t majorVersion) {
    if (majorVersion == 2) return TagVersion::kV22;
    if (majorVersion == 3) return TagVersion::kV23;
    return TagVersion::kV24;
}

// What the 10 bytes at the start of a file say of the tag after them.
struct TagHeader {
    uint8_t majorVersion = 0;  // byte 3
    uint8_t revision = 0;      // byte 4
    uint8_t flags = 0;         // byte 5
    uint32_t tagSize = 0;      // the bytes after the header, synchsafe in bytes 6 to 9
};

// True when `bytes` begin with a whole header ("ID3" and nine more bytes).
bool readTagHeader(ByteView bytes, TagHeader &header);

// The same for the 10-byte footer ("3DI") that ends a tag appended at a file's end;
// the tag's header then stands tagSize + 10 bytes before the footer.
bool readTagFooter(ByteView bytes, TagHeader &footer);

constexpr uint8_t kTagHasFooter = 0x10;  // ID3v2.4

// Four capital letters or digits (`length` of them: three for ID3v2.2).
bool isFrameIdentifier(ByteView bytes, size_t length = 4);

// The frames after an extended header. A header that would run past the tag,
// or a frame identifier where it should stand, means the flag was set in error.
ByteView skipExtendedHeader(ByteView tag, TagVersion version);

}  // namespace mp3
