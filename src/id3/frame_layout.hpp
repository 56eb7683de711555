// frame_layout.hpp -- frame headers of ID3v2.2, ID3v2.3 and ID3v2.4.
#pragma once

#include <cstddef>
#include <cstdint>

#include "id3/byte_view.hpp"
#include "id3/tag_bytes.hpp"
#include "id3/tag_header.hpp"

namespace mp3 {

struct FrameHeader {
    char identifier[5];  // ID3v2.3 form; an ID3v2.2 one without successor as it stands
    size_t headerSize;
    size_t bodySize;
    uint16_t flags;
};

// Frame format flags, as the two flag bytes read big-endian.
constexpr uint16_t kV23Compressed = 0x0080;
constexpr uint16_t kV23Encrypted = 0x0040;
constexpr uint16_t kV23Grouped = 0x0020;
constexpr uint16_t kV24Grouped = 0x0040;
constexpr uint16_t kV24Compressed = 0x0008;
constexpr uint16_t kV24Encrypted = 0x0004;
constexpr uint16_t kV24Unsynchronised = 0x0002;
constexpr uint16_t kV24DataLength = 0x0001;

// Where the tag's padding begins (the offset after its last non-zero byte),
// while no frame has needed it yet.
constexpr size_t kPaddingUnknown = SIZE_MAX;

// Reads the frame header at `position`. `padding` starts as kPaddingUnknown
// for a tag; ID3v2.4 size recovery finds it when first needed and keeps it
// there for the next frames. False when the header or its body does not fit
// in the tag, or cannot be read: such a frame is incomplete.
bool readFrameHeader(const TagBytes &tag, size_t position, TagVersion version, FrameHeader &header,
                     size_t &padding);

}  // namespace mp3
