// trailing_tags.cpp -- the tags at a file's end, found from the end.
#include "trailing_tags.hpp"

#include <algorithm>

#include "id3/id3v1_layout.hpp"

namespace mp3s_impl {

namespace {

// The bytes of the file's end, addressed by file offset.
class End {
public:
    // Needs `size` no larger than `fileSize`, or `first_` wraps around. With a file of 1000 bytes
    // and the last 300 held, `first_` is 700.
    End(const unsigned char *bytes, size_t size, uint64_t fileSize)
        : bytes_(bytes), size_(size), first_(fileSize - size) {}

    bool holds(uint64_t offset, uint64_t count) const {
        // The test of `count` against `size_` stands before the subtraction, which could otherwise
        // wrap. With 300 bytes held from 700, offset 872 and count 128 just fit: 172 <= 172.
        return offset >= first_ && count <= size_ && offset - first_ <= size_ - count;
    }
    const unsigned char *at(uint64_t offset) const { return bytes_ + (offset - first_); }
    // Empty when `offset` is at or before the first byte held, as after a tag that begins in front
    // of the bytes read.
    mp3::ByteView before(uint64_t offset) const {
        return offset <= first_ ? mp3::ByteView()
                                : mp3::ByteView(bytes_, static_cast<size_t>(offset - first_));
    }

private:
    const unsigned char *bytes_;
    size_t size_;
    uint64_t first_;
};

// The search from the end, tag by tag; `position` is where the tags found so far begin.
class EndSearch {
public:
    EndSearch(const End &end, uint64_t fileSize, TrailingTags &tags, uint64_t &wanted)
        : end_(end), fileSize_(fileSize), tags_(tags), wanted_(wanted), position_(fileSize) {}

    void id3v1();
    void lyrics3();
    void ape();
    void appended();
    uint64_t position() const { return position_; }

private:
    // The bytes from `offset` to the end would show a tag that the end read does not hold.
    void want(uint64_t offset) {
        // Several searches may ask; the largest request covers the others.
        if (fileSize_ - offset > wanted_) wanted_ = fileSize_ - offset;
    }

    const End &end_;
    uint64_t fileSize_;
    TrailingTags &tags_;
    uint64_t &wanted_;
    uint64_t position_;
};

// Runs first, since the trailer can only be the file's last bytes; the other tags are then looked
// for in front of it.
void EndSearch::id3v1() {
    if (position_ < mp3::kTrailerSize || !end_.holds(position_ - mp3::kTrailerSize, mp3::kTrailerSize)) return;
    const mp3::ByteView trailer(end_.at(position_ - mp3::kTrailerSize), mp3::kTrailerSize);
    if (!mp3::isTrailer(trailer)) return;
    tags_.hasId3v1 = true;
    tags_.id3v11 = mp3::readTrailerFields(trailer).track != 0;
    position_ -= mp3::kTrailerSize;
}

void EndSearch::lyrics3() {
    // Keeps the second turn from taking another block once one is found.
    if (tags_.lyrics3 != mp3::Lyrics3Version::kNone) return;
    const mp3::Lyrics3Block lyrics = mp3::findLyrics3Block(end_.before(position_));
    if (lyrics.version == mp3::Lyrics3Version::kNone) {
        // `lyrics.wanted` counts back from `position_`, but `want` counts from the file's end: at
        // position 872 of 1000, 300 wanted bytes become 428. The minimum stops at the file's
        // start.
        if (lyrics.wanted != 0) want(position_ - std::min<uint64_t>(lyrics.wanted, position_));
        return;
    }
    tags_.lyrics3 = lyrics.version;
    position_ -= lyrics.size;
    tags_.lyrics3Start = position_;
}

void EndSearch::ape() {
    if (tags_.hasApe || tags_.damaged || position_ < kApeFooterSize) return;
    if (!end_.holds(position_ - kApeFooterSize, kApeFooterSize)) {
        want(position_ - kApeFooterSize);
        return;
    }
    if (!readApeFooter(mp3::ByteView(end_.at(position_ - kApeFooterSize), kApeFooterSize), tags_.ape)) return;
    const uint64_t header = tags_.ape.hasHeader ? kApeFooterSize : 0;
    // `tagSize` covers the items and the footer but not the header, which is added here. A tag
    // that cannot fit leaves `position_` and `hasApe` as they were, so the search for an appended
    // tag goes on from the same place.
    if (tags_.ape.tagSize + header > position_) {
        tags_.damaged = true;
        return;
    }
    tags_.hasApe = true;
    // With position 872, a `tagSize` of 232 and a header of 32 bytes, the items start at 640 and
    // the tag at 608.
    tags_.apeItemsStart = position_ - tags_.ape.tagSize;
    tags_.apeStart = tags_.apeItemsStart - header;
    position_ = tags_.apeStart;
}

void EndSearch::appended() {
    if (position_ < mp3::kTagHeaderSize) return;
    const uint64_t footerAt = position_ - mp3::kTagHeaderSize;
    if (!end_.holds(footerAt, mp3::kTagHeaderSize)) {
        want(footerAt);
        return;
    }
    if (!mp3::readTagFooter(mp3::ByteView(end_.at(footerAt), mp3::kTagHeaderSize), tags_.appended)) return;
    // The stated size leaves out both header and footer, 10 bytes each: 100 stated bytes take 120.
    // The sum is made in 64 bits so that a large size cannot wrap.
    const uint64_t whole = uint64_t{tags_.appended.tagSize} + 2 * mp3::kTagHeaderSize;
    if (whole > position_) {
        tags_.damaged = true;
        return;
    }
    tags_.hasAppended = true;
    tags_.appendedStart = position_ - whole;
    position_ = tags_.appendedStart;
}

}  // namespace

TrailingTags findTrailingTags(const unsigned char *bytes, size_t size, uint64_t fileSize,
                              uint64_t &wanted) {
    TrailingTags tags;
    wanted = 0;
    const End end(bytes, size, fileSize);
    EndSearch search(end, fileSize, tags, wanted);
    search.id3v1();
    // Lyrics3 and APE stand in either order in front of the trailer.
    for (int turn = 0; turn < 2; ++turn) {
        // With APE next to the trailer and Lyrics3 before it, the first turn finds only APE and
        // moves `position_`; the second then finds Lyrics3.
        search.lyrics3();
        search.ape();
    }
    search.appended();
    // Equals `fileSize` when no tag was found.
    tags.audioEnd = search.position();
    return tags;
}

}  // namespace mp3s_impl
