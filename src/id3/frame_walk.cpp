// frame_walk.cpp -- the frames of an ID3v2 tag one by one, whatever its version and flags.
#include "id3/frame_walk.hpp"

#include "id3/unsynchronisation.hpp"

namespace mp3 {

namespace {

// An extended header states its size in its first four bytes; an ID3v2.4 one
// carries flags after them, within the same size.
constexpr size_t kExtendedSizeBytes = 4;

}  // namespace

FrameWalk::FrameWalk(uint8_t *tag, size_t tagSize, uint8_t majorVersion, uint8_t tagFlags,
                     const TagLoading *loading)
    : tag_(tag, tagSize, loading), version_(tagVersionOf(majorVersion)), tagFlags_(tagFlags) {
    if (version_ == TagVersion::kV22 && (tagFlags & kTagV22Compressed) != 0) {
        over_ = true;
        return;
    }
    if (version_ != TagVersion::kV24 && (tagFlags & kTagUnsynchronised) != 0) {
        // Sizes count the bytes once undone, so the whole tag is needed first.
        if (!tag_.ensure(0, tagSize)) {
            over_ = true;
            return;
        }
        tag_.present();
        tag_.cutTo(undoUnsynchronisation(tag, tagSize));
    }
    if (version_ != TagVersion::kV22 && (tagFlags & kTagExtendedHeader) != 0) {
        if (!tag_.ensure(0, kExtendedSizeBytes)) {
            over_ = true;
            return;
        }
        const ByteView rest = skipExtendedHeader(tag_.view(), version_);
        tag_.dropFront(static_cast<size_t>(rest.data() - tag_.data()));
    }
}

ByteView FrameWalk::flaggedContent(const Frame &frame, ByteView body) {
    const uint16_t flags = frame.flags;
    if (version_ == TagVersion::kV22) return body;
    if (version_ == TagVersion::kV23) {
        if ((flags & (kV23Compressed | kV23Encrypted)) != 0) return ByteView();
        return (flags & kV23Grouped) != 0 ? body.after(1) : body;
    }
    if ((flags & (kV24Compressed | kV24Encrypted)) != 0) return ByteView();
    if ((flags & kV24Grouped) != 0) body = body.after(1);
    if ((flags & kV24DataLength) != 0) body = body.after(4);
    if (body.empty()) return body;
    if ((tagFlags_ & kTagUnsynchronised) != 0 || (flags & kV24Unsynchronised) != 0) {
        // Undone in place: the walk needs no memory beyond the tag's own.
        uint8_t *writable = tag_.data() + (body.data() - tag_.data());
        body = ByteView(writable, undoUnsynchronisation(writable, body.size()));
    }
    return body;
}

}  // namespace mp3
