// trailing_tags.cpp -- the tags at a file's end, found from the end.
#include "trailing_tags.hpp"

#include <algorithm>

#include "id3/id3v1_layout.hpp"

namespace mp3s_impl {

namespace {

// The bytes of the file's end, addressed by file offset.
class End {
public:
    End(const unsigned char *bytes, size_t size, uint64_t fileSize)
        : bytes_(bytes), size_(size), first_(fileSize - size) {}

    bool holds(uint64_t offset, uint64_t count) const {
        return offset >= first_ && count <= size_ && offset - first_ <= size_ - count;
    }
    const unsigned char *at(uint64_t offset) const { return bytes_ + (offset - first_); }
    mp3::ByteView before(uint64_t offset) const {
        return offset <= first_ ? mp3::ByteView()
                                : mp3::ByteView(bytes_, static_cast<size_t>(offset - first_));
    }

private:
    const unsigned char *bytes_;
    size_t size_;
    uint64_t first_;
};

}  // namespace

TrailingTags findTrailingTags(const unsigned char *bytes, size_t size, uint64_t fileSize,
                              uint64_t &wanted) {
    TrailingTags tags;
    wanted = 0;
    const End end(bytes, size, fileSize);
    uint64_t position = fileSize;
    const auto want = [&](uint64_t offset) {
        if (fileSize - offset > wanted) wanted = fileSize - offset;
    };

    if (position >= mp3::kTrailerSize && end.holds(position - mp3::kTrailerSize, mp3::kTrailerSize)) {
        const mp3::ByteView trailer(end.at(position - mp3::kTrailerSize), mp3::kTrailerSize);
        if (mp3::isTrailer(trailer)) {
            tags.hasId3v1 = true;
            tags.id3v11 = mp3::readTrailerFields(trailer).track != 0;
            position -= mp3::kTrailerSize;
        }
    }

    // Lyrics3 and APE stand in either order in front of the trailer.
    for (int turn = 0; turn < 2; ++turn) {
        if (tags.lyrics3 == mp3::Lyrics3Version::kNone) {
            const mp3::Lyrics3Block lyrics = mp3::findLyrics3Block(end.before(position));
            if (lyrics.version != mp3::Lyrics3Version::kNone) {
                tags.lyrics3 = lyrics.version;
                position -= lyrics.size;
                tags.lyrics3Start = position;
            } else if (lyrics.wanted != 0) {
                want(position - std::min<uint64_t>(lyrics.wanted, position));
            }
        }
        if (tags.hasApe || tags.damaged || position < kApeFooterSize) continue;
        if (!end.holds(position - kApeFooterSize, kApeFooterSize)) {
            want(position - kApeFooterSize);
        } else if (readApeFooter(mp3::ByteView(end.at(position - kApeFooterSize), kApeFooterSize), tags.ape)) {
            const uint64_t header = tags.ape.hasHeader ? kApeFooterSize : 0;
            if (tags.ape.tagSize + header > position) {
                tags.damaged = true;
            } else {
                tags.hasApe = true;
                tags.apeItemsStart = position - tags.ape.tagSize;
                tags.apeStart = tags.apeItemsStart - header;
                position = tags.apeStart;
            }
        }
    }

    if (position >= mp3::kTagHeaderSize) {
        const uint64_t footerAt = position - mp3::kTagHeaderSize;
        if (!end.holds(footerAt, mp3::kTagHeaderSize)) {
            want(footerAt);
        } else if (mp3::readTagFooter(mp3::ByteView(end.at(footerAt), mp3::kTagHeaderSize), tags.appended)) {
            const uint64_t whole = uint64_t{tags.appended.tagSize} + 2 * mp3::kTagHeaderSize;
            if (whole > position) {
                tags.damaged = true;
            } else {
                tags.hasAppended = true;
                tags.appendedStart = position - whole;
                position = tags.appendedStart;
            }
        }
    }
    tags.audioEnd = position;
    return tags;
}

}  // namespace mp3s_impl
