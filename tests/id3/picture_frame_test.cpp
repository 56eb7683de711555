// picture_frame_test.cpp -- the fields of APIC and PIC before the image bytes.
#include <gtest/gtest.h>

#include <string>

#include "id3/picture_frame.hpp"
#include "tag_builder.hpp"

using namespace mp3;
using namespace mp3test;

namespace {

// Checks how the fields ahead of an attached picture's image bytes are split, and where the image
// is said to begin. One test feeds whole bodies in the v2.2 and later layouts, the other feeds
// prefixes of a single body. Descriptions are compared as stored bytes, not decoded text.
std::string textOf(ByteView bytes) { return std::string(reinterpret_cast<const char *>(bytes.data()), bytes.size()); }

TEST(PictureFrame, FieldsBeforeTheImage) {
    // No byte here is zero, so a terminator search that ran on into the image would not stop there
    // by chance.
    const Bytes image(100, 0xAB);
    const struct {
        const char *name;
        Bytes body;
        bool v22;
        std::string mime;
        uint8_t type;
        std::string description;  // as stored
    } cases[] = {
        {"apic_latin1", pictureBody("image/jpeg", 3, "Front", image), false, "image/jpeg", 3, "Front"},
        {"apic_utf16_description", Bytes{1} + encodeText(0, "image/png", true) + Bytes{4} +
                                       encodeText(1, "Bäck", true) + image,
         false, "image/png", 4, textOf(ByteView(encodeText(1, "Bäck").data(), encodeText(1, "Bäck").size()))},
        {"pic_jpg", pictureBodyV22("JPG", 3, "", image), true, "image/jpeg", 3, ""},
        {"pic_png_lower_case", pictureBodyV22("png", 0, "icon", image), true, "image/png", 0, "icon"},
        {"pic_unknown_format", pictureBodyV22("TIF", 8, "", image), true, "TIF", 8, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PictureFrame picture = readPictureFrame(ByteView(c.body.data(), c.body.size()), c.v22);
        ASSERT_TRUE(picture.wellFormed);
        EXPECT_EQ(textOf(picture.mime), c.mime);
        EXPECT_EQ(picture.pictureType, c.type);
        EXPECT_EQ(textOf(picture.description), c.description);
        // What follows dataOffset is image, so exactly 100 bytes must remain; an offset one too
        // small would leave 101.
        EXPECT_EQ(c.body.size() - picture.dataOffset, image.size());
    }
}

TEST(PictureFrame, FieldsCutShortAreNotWellFormed) {
    const Bytes whole = pictureBody("image/jpeg", 3, "Front", Bytes(10, 1));
    // Inside the MIME type, at the type byte, inside the description.
    for (const size_t cut : {size_t{0}, size_t{5}, size_t{12}, size_t{15}}) {
        SCOPED_TRACE(cut);
        const PictureFrame picture = readPictureFrame(ByteView(whole.data(), cut), false);
        EXPECT_FALSE(picture.wellFormed);
        // On a cut body the offset is the end of the view, so size minus offset leaves no image
        // bytes: 12 - 12 for the third cut.
        EXPECT_EQ(picture.dataOffset, cut);
    }
}

}  // namespace
