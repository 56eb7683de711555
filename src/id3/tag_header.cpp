// tag_header.cpp -- the ID3v2 tag header: versions, flags and the extended header.
#include "id3/tag_header.hpp"

#include <cstring>

#include "id3/synchsafe.hpp"

namespace mp3 {

namespace {

bool readMarked(ByteView bytes, const char *marker, TagHeader &header) {
    if (!bytes.has(kTagHeaderSize) || std::memcmp(bytes.data(), marker, 3) != 0) return false;
    header.majorVersion = bytes.at(3);
    header.revision = bytes.at(4);
    header.flags = bytes.at(5);
    header.tagSize = synchsafeValue(bytes.at(6), bytes.at(7), bytes.at(8), bytes.at(9));
    return true;
}

}  // namespace

bool readTagHeader(ByteView bytes, TagHeader &header) { return readMarked(bytes, "ID3", header); }

bool readTagFooter(ByteView bytes, TagHeader &footer) { return readMarked(bytes, "3DI", footer); }

bool isFrameIdentifier(ByteView bytes, size_t length) {
    if (!bytes.has(length)) return false;
    for (size_t index = 0; index < length; ++index) {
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
    const uint64_t headerSize = version == TagVersion::kV23
                                    ? uint64_t{tag.bigEndian(0, 4)} + 4
                                    : synchsafeValue(tag.at(0), tag.at(1), tag.at(2), tag.at(3));
    if (headerSize > tag.size()) return tag;
    return tag.after(static_cast<size_t>(headerSize));
}

}  // namespace mp3
