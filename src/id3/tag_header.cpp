// tag_header.cpp -- the ID3v2 tag header: versions, flags and the extended header.
#include "id3/tag_header.hpp"

#include "mp3reader.h"

namespace mp3 {

bool isFrameIdentifier(ByteView bytes) {
    if (!bytes.has(4)) return false;
    for (size_t index = 0; index < 4; ++index) {
        const uint8_t byte = bytes.at(index);
        const bool capital = byte >= 'A' && byte <= 'Z';
        const bool digit = byte >= '0' && byte <= '9';
        if (!capital && !digit) return false;
    }
    return true;
}

ByteView skipExtendedHeader(ByteView tag, TagVersion version) {
    if (!tag.has(4) || isFrameIdentifier(tag)) return tag;
    // ID3v2.3 stores a plain size that excludes its own four bytes; ID3v2.4 a
    // synchsafe size that includes them.
    const uint64_t headerSize =
        version == TagVersion::kV23
            ? uint64_t{tag.bigEndian(0, 4)} + 4
            : mp3SynchsafeInt(tag.at(0), tag.at(1), tag.at(2), tag.at(3));
    if (headerSize > tag.size()) return tag;
    return tag.after(static_cast<size_t>(headerSize));
}

}  // namespace mp3
