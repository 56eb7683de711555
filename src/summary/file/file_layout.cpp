// file_layout.cpp -- where a file's tags stand, as its head and tail show them.
#include "file_layout.hpp"

#include <utility>

#include "id3/id3v1_layout.hpp"

namespace mp3s_impl {

namespace {

// What the tail read does not hold of a Lyrics3 block: the most of it, with room for the footers
// of the tags in front of it, that one more read brings in.
constexpr uint64_t kLongestLyrics3 = 999999 + 15;
constexpr uint64_t kRoomInFront = 4 * 1024;

}  // namespace

bool readLayout(FileBytes &bytes, int64_t size, uint64_t bound, FileLayout &layout) {
    layout = FileLayout{};
    layout.size = size;
    layout.hasHeader =
        mp3::readTagHeader(mp3::ByteView(bytes.head(), bytes.headSize()), layout.header);
    uint64_t wanted = 0;
    layout.trailing = findTrailingTags(bytes.tail(), bytes.tailSize(), static_cast<uint64_t>(size), wanted);
    if (wanted > bytes.tailSize() && wanted <= kLongestLyrics3 + mp3::kTrailerSize && wanted <= bound) {
        if (!bytes.readLongTail(static_cast<size_t>(wanted + kRoomInFront))) return false;
        layout.trailing = findTrailingTags(bytes.tail(), bytes.tailSize(), static_cast<uint64_t>(size), wanted);
    }
    // The trailer, when the search from the end found one, is the tail's last 128 bytes.
    layout.hasTrailer = layout.trailing.hasId3v1;
    if (layout.hasTrailer) {
        layout.trailer = mp3::ByteView(bytes.tail() + bytes.tailSize() - mp3::kTrailerSize,
                                       mp3::kTrailerSize);
    }
    if (layout.hasHeader) {
        const int64_t visibleEnd =
            layout.hasTrailer ? size - static_cast<int64_t>(mp3::kTrailerSize) : size;
        layout.tagEnd = mp3::kTagHeaderSize + int64_t{layout.header.tagSize};
        layout.truncated = layout.tagEnd > visibleEnd;
        layout.tagReadable = static_cast<uint64_t>(layout.tagEnd) <= bound;
    }
    return true;
}

namespace {

const char *id3v2TypeOf(uint8_t majorVersion) {
    if (majorVersion == 2) return "id3v2.2";
    if (majorVersion == 3) return "id3v2.3";
    return "id3v2.4";
}

}  // namespace

std::vector<const char *> tagTypesOf(const FileLayout &layout) {
    std::vector<const char *> types;
    if (layout.hasHeader) types.push_back(id3v2TypeOf(layout.header.majorVersion));
    if (layout.hasFollowing) types.push_back(id3v2TypeOf(layout.following.majorVersion));
    const TrailingTags &trailing = layout.trailing;
    if (trailing.hasAppended) types.push_back(id3v2TypeOf(trailing.appended.majorVersion));
    // APE and Lyrics3 stand in either order.
    const char *ape = trailing.hasApe ? (trailing.ape.version == 1000 ? "apev1" : "apev2") : nullptr;
    const char *lyrics = trailing.lyrics3 == mp3::Lyrics3Version::kV1   ? "lyrics3v1"
                         : trailing.lyrics3 == mp3::Lyrics3Version::kV2 ? "lyrics3v2"
                                                                         : nullptr;
    if (ape != nullptr && lyrics != nullptr && trailing.lyrics3Start < trailing.apeStart) std::swap(ape, lyrics);
    for (const char *type : {ape, lyrics}) {
        if (type != nullptr) types.push_back(type);
    }
    if (trailing.hasId3v1) types.push_back(trailing.id3v11 ? "id3v1.1" : "id3v1.0");
    return types;
}

}  // namespace mp3s_impl
