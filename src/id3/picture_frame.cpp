// picture_frame.cpp -- an attached picture's frame: APIC (ID3v2.3, 2.4) and PIC (ID3v2.2).
#include "id3/picture_frame.hpp"

#include <cstring>

#include "id3/text_decoding.hpp"

namespace mp3 {

namespace {

constexpr size_t kFormatSize = 3;

struct FormatMime {
    char format[kFormatSize + 1];
    const char *mime;
};

// ID3v2.2 names the format; these are the ones taggers write.
constexpr FormatMime kFormats[] = {
    {"JPG", "image/jpeg"}, {"PNG", "image/png"}, {"GIF", "image/gif"},
    {"BMP", "image/bmp"},  {"WEB", "image/webp"},
};

// Letter case is ignored, so "jpg" gives "image/jpeg". A format without a row is returned as its
// own bytes.
ByteView mimeOfFormat(ByteView format) {
    for (const FormatMime &row : kFormats) {
        bool same = format.size() == kFormatSize;
        for (size_t index = 0; same && index < kFormatSize; ++index) {
            const uint8_t byte = format.at(index);
            same = (byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte) == row.format[index];
        }
        if (same) {
            return ByteView(reinterpret_cast<const uint8_t *>(row.mime), std::strlen(row.mime));
        }
    }
    return format;
}

}  // namespace

PictureFrame readPictureFrame(ByteView body, bool v22) {
    // `dataOffset` starts at the body's end, so each early return below reports no image bytes
    // along with wellFormed false. Fields read up to that point stay filled in.
    PictureFrame picture{false, body.at(0), ByteView(), 0, ByteView(), body.size()};
    ByteView rest = body.after(1);
    if (v22) {
        if (!rest.has(kFormatSize)) return picture;
        picture.mime = mimeOfFormat(rest.first(kFormatSize));
        rest = rest.after(kFormatSize);
    } else {
        const size_t end = rest.findZero();
        // findZero gave the size, so the MIME type has no terminator and the fields after it
        // cannot be located.
        if (end == rest.size()) return picture;
        picture.mime = rest.first(end);
        rest = rest.after(end + 1);
    }
    if (rest.empty()) return picture;
    picture.pictureType = rest.at(0);
    rest = rest.after(1);
    ByteView image;
    if (!splitAtTerminator(picture.encoding, rest, picture.description, image)) return picture;
    // `image` points into `body`, so the difference is the offset. A PIC with an empty Latin-1
    // description has 1 encoding byte, 3 format bytes, 1 type byte and 1 zero, which gives 6.
    picture.dataOffset = static_cast<size_t>(image.data() - body.data());
    picture.wellFormed = true;
    return picture;
}

}  // namespace mp3
