// image_size_test.cpp -- width and height from the first bytes of each image format.
#include <gtest/gtest.h>

#include <string>

#include "media/image_size.hpp"
#include "tag_builder.hpp"

using namespace mp3s_impl;
using mp3test::Bytes;
using mp3test::bytesOf;
using mp3test::operator+;

namespace {

Bytes little(uint32_t value, int width) { return mp3test::littleEndianBytes(value, width); }

Bytes big(uint32_t value, int width) { return mp3test::bigEndianBytes(value, width); }

// A JPEG segment: marker, length (its own two bytes included), payload.
Bytes segment(uint8_t marker, const Bytes &payload) {
    return Bytes{0xFF, marker} + big(static_cast<uint32_t>(payload.size() + 2), 2) + payload;
}

Bytes frameHeader(uint8_t marker, uint32_t width, uint32_t height) {
    return segment(marker, Bytes{8} + big(height, 2) + big(width, 2) + Bytes{3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
}

Bytes jpeg(const Bytes &segments) { return Bytes{0xFF, 0xD8} + segments + Bytes{0xFF, 0xDA, 0, 2}; }

Bytes png(uint32_t width, uint32_t height) {
    return bytesOf("\x89PNG\r\n\x1A\n") + big(13, 4) + bytesOf("IHDR") + big(width, 4) +
           big(height, 4) + Bytes{8, 6, 0, 0, 0};
}

Bytes gif(uint32_t width, uint32_t height) { return bytesOf("GIF89a") + little(width, 2) + little(height, 2) + Bytes{0, 0, 0}; }

Bytes riff(const std::string &chunk, const Bytes &data) {
    return bytesOf("RIFF") + little(static_cast<uint32_t>(data.size() + 12), 4) + bytesOf("WEBP") +
           bytesOf(chunk) + little(static_cast<uint32_t>(data.size()), 4) + data;
}

Bytes bmp(uint32_t infoSize, int32_t width, int32_t height) {
    const Bytes sizes = infoSize == 12 ? little(static_cast<uint32_t>(width), 2) + little(static_cast<uint32_t>(height), 2)
                                       : little(static_cast<uint32_t>(width), 4) + little(static_cast<uint32_t>(height), 4);
    return bytesOf("BM") + little(0, 4) + little(0, 4) + little(54, 4) + little(infoSize, 4) + sizes +
           Bytes(infoSize - 4 - sizes.size(), 0);
}

struct ImageCase {
    const char *name;
    Bytes (*image)();
    ImageFormat format;
    uint32_t width;   // 0: not sized
    uint32_t height;
};

const ImageCase kImages[] = {
    {"jpeg_baseline", [] { return jpeg(segment(0xE0, bytesOf("JFIF") + Bytes(10, 1)) + frameHeader(0xC0, 600, 400)); },
     ImageFormat::Jpeg, 600, 400},
    {"jpeg_progressive", [] { return jpeg(frameHeader(0xC2, 1400, 1400)); }, ImageFormat::Jpeg, 1400, 1400},
    // EXIF first, holding a thumbnail whose own frame header must not count.
    {"jpeg_exif_before_the_frame", [] {
         const Bytes thumbnail = Bytes{0xFF, 0xD8} + frameHeader(0xC0, 160, 120);
         return jpeg(segment(0xE1, bytesOf("Exif") + Bytes{0, 0} + thumbnail) + frameHeader(0xC0, 3000, 2000));
     },
     ImageFormat::Jpeg, 3000, 2000},
    {"jpeg_fill_bytes_and_tables", [] {
         return jpeg(segment(0xDB, Bytes(65, 2)) + Bytes{0xFF} + segment(0xC4, Bytes(20, 3)) +
                     frameHeader(0xC1, 32, 16));
     },
     ImageFormat::Jpeg, 32, 16},
    {"jpeg_cut_before_the_frame", [] { return Bytes{0xFF, 0xD8} + segment(0xE0, Bytes(40, 1)); },
     ImageFormat::Jpeg, 0, 0},
    {"png", [] { return png(500, 500); }, ImageFormat::Png, 500, 500},
    {"png_cut_in_its_header", [] {
         Bytes cut = png(500, 500);
         cut.resize(20);
         return cut;
     },
     ImageFormat::Png, 0, 0},
    {"gif", [] { return gif(320, 240); }, ImageFormat::Gif, 320, 240},
    {"webp_lossy", [] {
         return riff("VP8 ", Bytes{0x10, 0x02, 0x00, 0x9D, 0x01, 0x2A} + little(550, 2) + little(368, 2) + Bytes(8, 0));
     },
     ImageFormat::Webp, 550, 368},
    {"webp_lossless", [] {
         const uint32_t bits = (400 - 1) | (300 - 1) << 14;
         return riff("VP8L", Bytes{0x2F} + little(bits, 4) + Bytes(8, 0));
     },
     ImageFormat::Webp, 400, 300},
    {"webp_extended", [] { return riff("VP8X", Bytes{0x10, 0, 0, 0} + little(1023, 3) + little(767, 3)); },
     ImageFormat::Webp, 1024, 768},
    {"bmp", [] { return bmp(40, 64, 32); }, ImageFormat::Bmp, 64, 32},
    {"bmp_top_down", [] { return bmp(40, 64, -32); }, ImageFormat::Bmp, 64, 32},
    {"bmp_core_header", [] { return bmp(12, 20, 10); }, ImageFormat::Bmp, 20, 10},
    {"not_an_image", [] { return bytesOf("just some bytes, not an image"); }, ImageFormat::Unknown, 0, 0},
    // A lone FF D8 without a marker after it starts no JPEG.
    {"false_jpeg_start", [] { return Bytes{0xFF, 0xD8, 0x00, 0x10}; }, ImageFormat::Unknown, 0, 0},
};

class Images : public ::testing::TestWithParam<ImageCase> {};

TEST_P(Images, WidthAndHeightFromTheFirstBytes) {
    const Bytes image = GetParam().image();
    const ImageFacts facts = imageFactsOf(image.data(), image.size());
    EXPECT_EQ(facts.format, GetParam().format);
    EXPECT_EQ(facts.sized, GetParam().width != 0);
    EXPECT_EQ(facts.width, GetParam().width);
    EXPECT_EQ(facts.height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Formats, Images, ::testing::ValuesIn(kImages),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Images, ExtensionsFollowTheFormat) {
    EXPECT_STREQ(extensionOf(ImageFormat::Jpeg), "jpg");
    EXPECT_STREQ(extensionOf(ImageFormat::Webp), "webp");
    EXPECT_EQ(extensionOf(ImageFormat::Unknown), nullptr);
}

}  // namespace

namespace {

TEST(Images, AJpegCutBeforeItsFrameHeaderAsksForMoreAndNoiseDoesNot) {
    const Bytes cut = Bytes{0xFF, 0xD8} + segment(0xE1, Bytes(3000, 1));
    const ImageFacts short_ = imageFactsOf(cut.data(), 1000);
    EXPECT_FALSE(short_.sized);
    EXPECT_TRUE(short_.cutShort);
    const Bytes noise = Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10} + Bytes(16, 0) + Bytes(500, 0x37);
    const ImageFacts garbled = imageFactsOf(noise.data(), noise.size());
    EXPECT_FALSE(garbled.sized);
    EXPECT_FALSE(garbled.cutShort);
}

}  // namespace
