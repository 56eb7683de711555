// frame_walk.hpp -- the frames of an ID3v2 tag one by one, whatever its version and flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "id3/byte_view.hpp"
#include "id3/frame_layout.hpp"
#include "id3/tag_bytes.hpp"
#include "id3/tag_header.hpp"

namespace mp3 {

struct Frame {
    uint32_t word;        // the identifier's four bytes as one word, in their ID3v2.3 form
    char identifier[5];   // the same as text; an ID3v2.2 one without successor as it stands
    uint16_t flags;       // the frame's format flags as read big-endian (0 in ID3v2.2)
    size_t bodyOffset;    // in the walked tag
    size_t bodySize;      // as the header states it
};

// Walks the frames that follow the 10-byte tag header, in the order in which they
// stand: the tag's unsynchronisation and extended header are honoured first, then
// each frame header is read with its version's layout and size rules. The walk ends
// at padding, at the end of the tag, or at a frame that does not fit (dropped).
class FrameWalk {
public:
    FrameWalk(uint8_t *tag, size_t tagSize, uint8_t majorVersion, uint8_t tagFlags,
              const TagLoading *loading = nullptr);

    // The next frame, or false when the walk is over.
    bool next(Frame &frame);

    // The frame's content with its flags honoured: grouping byte and data length
    // skipped, unsynchronisation undone in place. Empty when it cannot be read
    // (compressed, encrypted, bytes that cannot be brought in) or holds nothing.
    ByteView content(const Frame &frame);

    // The first `count` bytes of the content, brought in without the rest where they can be:
    // a frame without flags in a tag without unsynchronisation. Otherwise content(frame).
    ByteView contentStart(const Frame &frame, size_t count);

    // The bytes of the frame as they stand in the tag, header excluded; with a loading,
    // present only once content() has been asked for.
    ByteView body(const Frame &frame) const {
        return tag_.view().after(frame.bodyOffset).first(frame.bodySize);
    }

    // True when the walk ended at a frame that did not fit in the tag.
    bool endedIncomplete() const { return incomplete_; }

private:
    ByteView flaggedContent(const Frame &frame, ByteView body);

    TagBytes tag_;
    TagVersion version_;
    uint8_t tagFlags_;
    size_t position_ = 0;
    size_t padding_ = kPaddingUnknown;
    bool over_ = false;
    bool incomplete_ = false;
};

// Inline: the reader calls both once per frame.
inline bool FrameWalk::next(Frame &frame) {
    if (over_) return false;
    const ByteView tag = tag_.view();
    if (position_ >= tag.size() || !tag_.ensure(position_, 1) || tag.at(position_) == 0) {
        over_ = true;
        return false;
    }
    FrameHeader header;
    if (!readFrameHeader(tag_, position_, version_, header, padding_)) {
        over_ = true;
        incomplete_ = true;
        return false;
    }
    // Loaded as one word from the frame itself, not from the header's byte copy.
    std::memcpy(&frame.word,
                version_ == TagVersion::kV22 ? header.identifier
                                             : reinterpret_cast<const char *>(tag.data() + position_),
                sizeof(frame.word));
    std::memcpy(frame.identifier, header.identifier, sizeof(frame.identifier));
    frame.flags = header.flags;
    frame.bodyOffset = position_ + header.headerSize;
    frame.bodySize = header.bodySize;
    position_ += header.headerSize + header.bodySize;
    return true;
}

inline ByteView FrameWalk::content(const Frame &frame) {
    if (!tag_.ensure(frame.bodyOffset, frame.bodySize)) return ByteView();
    const ByteView body(tag_.data() + frame.bodyOffset, frame.bodySize);
    // Nearly every frame has no flags in a tag without unsynchronisation.
    if (frame.flags == 0 && (version_ != TagVersion::kV24 || (tagFlags_ & kTagUnsynchronised) == 0)) {
        return body;
    }
    return flaggedContent(frame, body);
}

inline ByteView FrameWalk::contentStart(const Frame &frame, size_t count) {
    if (frame.flags != 0 || (tagFlags_ & kTagUnsynchronised) != 0 || count >= frame.bodySize) {
        return content(frame);
    }
    if (!tag_.ensureFew(frame.bodyOffset, count)) return ByteView();
    return ByteView(tag_.data() + frame.bodyOffset, count);
}

}  // namespace mp3
