// picture_frame.hpp -- an attached picture's frame: APIC (ID3v2.3, 2.4) and PIC (ID3v2.2).
#pragma once

#include <cstddef>
#include <cstdint>

#include "id3/byte_view.hpp"

namespace mp3 {

constexpr uint8_t kPictureTypeCount = 21;  // 0 "other" to 20 "publisher logo"

struct PictureFrame {
    bool wellFormed;       // every field before the image bytes is there
    uint8_t encoding;      // of the description
    ByteView mime;         // Latin-1; for PIC the MIME type its format names, or its 3 bytes
    uint8_t pictureType;
    ByteView description;  // in `encoding`
    size_t dataOffset;     // where the image bytes start, from the body's start
};

// Reads the fields before the image. `body` needs only to reach past the description
// (a picture's first bytes suffice); `v22` reads PIC's 3-letter image format.
PictureFrame readPictureFrame(ByteView body, bool v22);

}  // namespace mp3
