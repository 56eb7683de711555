// image_size_test.cpp -- width and height from the first bytes of each image format.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "media/image_size.hpp"
#include "tag_builder.hpp"

using namespace mp3s_impl;
using mp3test::Bytes;
using mp3test::bytesOf;
using mp3test::operator+;

namespace {

// Builds small image headers byte by byte and checks the format, width and height read from them,
// and whether a missing size is blamed on too few bytes. The builders compose: segment and
// frameHeader make the parts that jpeg wraps, riff wraps the WebP chunks, and cutTo shortens a
// finished image. Each table row holds a function that makes its image and the facts expected of
// it, and one parameterized test runs them all. Separate tests cover file extensions, MIME types
// and a JPEG cut inside a segment.
Bytes little(uint32_t value, int width) { return mp3test::littleEndianBytes(value, width); }

Bytes big(uint32_t value, int width) { return mp3test::bigEndianBytes(value, width); }

// A JPEG segment: marker, length (its own two bytes included), payload.
Bytes segment(uint8_t marker, const Bytes &payload) {
    // The length leaves out the two marker bytes: a payload of 5 is written with length 7. Two
    // bytes hold at most 65,535, so a payload can have up to 65,533 bytes.
    return Bytes{0xFF, marker} + big(static_cast<uint32_t>(payload.size() + 2), 2) + payload;
}

// JPEG stores the height before the width. The payload is 15 bytes, so the length is 17, the 0x11
// that the rows with hand-written headers use.
Bytes frameHeader(uint8_t marker, uint32_t width, uint32_t height) {
    return segment(marker, Bytes{8} + big(height, 2) + big(width, 2) + Bytes{3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
}

// The closing segment starts the scan, after which come coded data and no more header segments to
// walk.
Bytes jpeg(const Bytes &segments) { return Bytes{0xFF, 0xD8} + segments + Bytes{0xFF, 0xDA, 0, 2}; }

// The width sits at byte 16 and the height at 20, after the signature, chunk length and chunk
// name, so 24 bytes are enough for a size. The chunk's checksum is left out.
Bytes png(uint32_t width, uint32_t height) {
    return bytesOf("\x89PNG\r\n\x1A\n") + big(13, 4) + bytesOf("IHDR") + big(width, 4) +
           big(height, 4) + Bytes{8, 6, 0, 0, 0};
}

// Both sizes are little-endian, at bytes 6 and 8, so a size is complete after 10 bytes.
Bytes gif(uint32_t width, uint32_t height) { return bytesOf("GIF89a") + little(width, 2) + little(height, 2) + Bytes{0, 0, 0}; }

// The chunk name must have four characters, hence the space in "VP8 ". The 12 added to the outer
// size are "WEBP", the chunk name and the chunk size; the data starts at byte 20.
Bytes riff(const std::string &chunk, const Bytes &data) {
    return bytesOf("RIFF") + little(static_cast<uint32_t>(data.size() + 12), 4) + bytesOf("WEBP") +
           bytesOf(chunk) + little(static_cast<uint32_t>(data.size()), 4) + data;
}

// An info size of 12 means the old core header with 16-bit sizes; others get 32-bit ones. The
// width starts at byte 18, so the height ends at byte 26, or at 22 with the core header. A
// negative height, for rows stored top down, keeps its bits through the cast.
Bytes bmp(uint32_t infoSize, int32_t width, int32_t height) {
    const Bytes sizes = infoSize == 12 ? little(static_cast<uint32_t>(width), 2) + little(static_cast<uint32_t>(height), 2)
                                       : little(static_cast<uint32_t>(width), 4) + little(static_cast<uint32_t>(height), 4);
    // The info size counts its own 4 bytes and the sizes: 40 - 4 - 8 leaves 28 zeros. Below 12 the
    // unsigned subtraction would wrap round to a huge count.
    return bytesOf("BM") + little(0, 4) + little(0, 4) + little(54, 4) + little(infoSize, 4) + sizes +
           Bytes(infoSize - 4 - sizes.size(), 0);
}

// The first `size` bytes of an image.
Bytes cutTo(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

struct ImageCase {
    const char *name;
    // A plain function pointer, so the lambdas in the table must not capture. Each image is built
    // when its test runs, not when the table is set up.
    Bytes (*image)();
    ImageFormat format;
    uint32_t width;   // 0: not sized
    uint32_t height;
    bool cutShort;    // more bytes might have told the size
};

// Many rows come in pairs around the last byte needed: one image ends right after its size and is
// sized, the next is a byte shorter and is not. Of the shortened images only JPEGs expect
// cutShort, since their frame header can lie at varying distances.
const ImageCase kImages[] = {
    {"jpeg_baseline", [] { return jpeg(segment(0xE0, bytesOf("JFIF") + Bytes(10, 1)) + frameHeader(0xC0, 600, 400)); },
     ImageFormat::Jpeg, 600, 400, false},
    {"jpeg_progressive", [] { return jpeg(frameHeader(0xC2, 1400, 1400)); }, ImageFormat::Jpeg, 1400, 1400, false},
    // EXIF first, holding a thumbnail whose own frame header must not count.
    {"jpeg_exif_before_the_frame", [] {
         // The thumbnail lies inside the segment's payload, so stepping by segment length passes
         // over it. A plain search for FF C0 would find 160 by 120 first.
         const Bytes thumbnail = Bytes{0xFF, 0xD8} + frameHeader(0xC0, 160, 120);
         return jpeg(segment(0xE1, bytesOf("Exif") + Bytes{0, 0} + thumbnail) + frameHeader(0xC0, 3000, 2000));
     },
     ImageFormat::Jpeg, 3000, 2000, false},
    {"jpeg_fill_bytes_and_tables", [] {
         // The lone FF is a fill byte, allowed before a marker. C4 lies among the frame markers'
         // numbers but holds Huffman tables.
         return jpeg(segment(0xDB, Bytes(65, 2)) + Bytes{0xFF} + segment(0xC4, Bytes(20, 3)) +
                     frameHeader(0xC1, 32, 16));
     },
     ImageFormat::Jpeg, 32, 16, false},
    {"jpeg_cut_before_the_frame", [] { return Bytes{0xFF, 0xD8} + segment(0xE0, Bytes(40, 1)); },
     ImageFormat::Jpeg, 0, 0, true},
    {"png", [] { return png(500, 500); }, ImageFormat::Png, 500, 500, false},
    {"png_cut_in_its_header", [] { return cutTo(png(500, 500), 20); },
     ImageFormat::Png, 0, 0, false},
    {"gif", [] { return gif(320, 240); }, ImageFormat::Gif, 320, 240, false},
    {"webp_lossy", [] {
         // Three bytes of frame tag, the start code 9D 01 2A, then width and height.
         return riff("VP8 ", Bytes{0x10, 0x02, 0x00, 0x9D, 0x01, 0x2A} + little(550, 2) + little(368, 2) + Bytes(8, 0));
     },
     ImageFormat::Webp, 550, 368, false},
    {"webp_lossless", [] {
         // Each size is stored less one in 14 bits, the width lowest: 399, and 299 shifted up by
         // 14.
         const uint32_t bits = (400 - 1) | (300 - 1) << 14;
         return riff("VP8L", Bytes{0x2F} + little(bits, 4) + Bytes(8, 0));
     },
     ImageFormat::Webp, 400, 300, false},
    {"webp_extended", [] { return riff("VP8X", Bytes{0x10, 0, 0, 0} + little(1023, 3) + little(767, 3)); },
     ImageFormat::Webp, 1024, 768, false},
    {"bmp", [] { return bmp(40, 64, 32); }, ImageFormat::Bmp, 64, 32, false},
    {"bmp_top_down", [] { return bmp(40, 64, -32); }, ImageFormat::Bmp, 64, 32, false},
    {"bmp_core_header", [] { return bmp(12, 20, 10); }, ImageFormat::Bmp, 20, 10, false},
    {"not_an_image", [] { return bytesOf("just some bytes, not an image"); }, ImageFormat::Unknown, 0, 0, false},
    // A lone FF D8 without a marker after it starts no JPEG.
    {"false_jpeg_start", [] { return Bytes{0xFF, 0xD8, 0x00, 0x10}; }, ImageFormat::Unknown, 0, 0, false},
    // Markers without a length (a restart, TEM) are stepped over two bytes at a time.
    {"jpeg_markers_without_a_length", [] { return jpeg(Bytes{0xFF, 0xD0, 0xFF, 0x01, 0xFF, 0xD7} + frameHeader(0xC0, 8, 6)); },
     ImageFormat::Jpeg, 8, 6, false},
    {"jpeg_arithmetic_frame", [] { return jpeg(frameHeader(0xC9, 10, 20)); }, ImageFormat::Jpeg, 10, 20, false},
    // C8 and CC sit among the frame markers but are no frames: their bytes are no size.
    {"jpeg_c8_and_cc_are_not_frames", [] {
         return jpeg(segment(0xC8, Bytes(5, 1)) + segment(0xCC, Bytes(5, 1)) + frameHeader(0xC3, 4, 3));
     },
     ImageFormat::Jpeg, 4, 3, false},
    // The end of the image before any frame: what follows is not read.
    {"jpeg_end_before_the_frame", [] { return Bytes{0xFF, 0xD8, 0xFF, 0xD9, 0x00, 0x02} + frameHeader(0xC0, 9, 9); },
     ImageFormat::Jpeg, 0, 0, false},
    {"jpeg_segment_length_below_two", [] { return Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01} + frameHeader(0xC0, 9, 9); },
     ImageFormat::Jpeg, 0, 0, false},
    {"jpeg_not_a_marker_where_one_is_due", [] { return Bytes{0xFF, 0xD8} + segment(0xE0, Bytes(4, 1)) + Bytes{0x00, 0xC0, 0, 0x11}; },
     ImageFormat::Jpeg, 0, 0, false},
    {"jpeg_frame_header_ending_at_the_width", [] {
         // The header announces 17 bytes but stops after the width, 11 bytes into the image. That
         // is enough for a size; the next row lacks one more byte and is cut short.
         return Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08} + big(480, 2) + big(640, 2);
     },
     ImageFormat::Jpeg, 640, 480, false},
    {"jpeg_frame_header_cut_in_the_width", [] { return Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08} + big(480, 2) + Bytes{0x02}; },
     ImageFormat::Jpeg, 0, 0, true},
    // A frame header past the bytes looked through is not looked for.
    {"jpeg_frame_past_the_head", [] {
         // Two halves, each with 4 bytes of marker and length, push the frame header beyond
         // kImageHeadBytes. The frame is there, yet more bytes would not help, so cutShort stays
         // false.
         const Bytes half = segment(0xE1, Bytes(kImageHeadBytes / 2, 1));
         return jpeg(half + half + frameHeader(0xC0, 9, 9));
     },
     ImageFormat::Jpeg, 0, 0, false},
    {"png_ending_at_the_height", [] { return cutTo(png(300, 200), 24); },
     ImageFormat::Png, 300, 200, false},
    {"png_cut_in_the_height", [] { return cutTo(png(300, 200), 23); },
     ImageFormat::Png, 0, 0, false},
    {"png_without_its_header_chunk", [] {
         Bytes other = png(300, 200);
         // The chunk name is at byte 12, after the signature and chunk length. The size bytes stay
         // as they were, so only the name can rule them out.
         std::copy_n("IDAT", 4, other.begin() + 12);
         return other;
     },
     ImageFormat::Png, 0, 0, false},
    {"png_of_no_width", [] { return png(0, 200); }, ImageFormat::Png, 0, 0, false},
    {"gif87a_ending_at_the_height", [] { return bytesOf("GIF87a") + little(16, 2) + little(9, 2); },
     ImageFormat::Gif, 16, 9, false},
    {"gif_cut_in_the_height", [] { return bytesOf("GIF89a") + little(16, 2) + Bytes{9}; }, ImageFormat::Gif, 0, 0, false},
    {"webp_lossless_ending_at_its_bits", [] { return riff("VP8L", Bytes{0x2F} + little(3 | 1 << 14, 4)); },
     ImageFormat::Webp, 4, 2, false},
    {"webp_lossless_without_its_signature", [] { return riff("VP8L", Bytes{0x2E} + little(3 | 1 << 14, 4) + Bytes(8, 0)); },
     ImageFormat::Webp, 0, 0, false},
    {"webp_lossy_ending_at_the_height", [] {
         return riff("VP8 ", Bytes{0x10, 0x02, 0x00, 0x9D, 0x01, 0x2A} + little(550, 2) + little(368, 2));
     },
     ImageFormat::Webp, 550, 368, false},
    {"webp_lossy_without_its_start_code", [] {
         return riff("VP8 ", Bytes{0x10, 0x02, 0x00, 0x9D, 0x01, 0x2B} + little(550, 2) + little(368, 2) + Bytes(8, 0));
     },
     ImageFormat::Webp, 0, 0, false},
    {"webp_of_another_chunk", [] { return riff("ALPH", Bytes(16, 1)); }, ImageFormat::Webp, 0, 0, false},
    {"riff_that_is_not_webp", [] { return bytesOf("RIFF") + little(4, 4) + bytesOf("WAVEfmt "); },
     ImageFormat::Unknown, 0, 0, false},
    // The last format tried: every way a BMP's header can fail to give a size.
    {"bmp_v5_header", [] { return bmp(124, 1920, 1080); }, ImageFormat::Bmp, 1920, 1080, false},
    {"bmp_header_too_short_for_its_sizes", [] { return bmp(39, 64, 32); }, ImageFormat::Bmp, 0, 0, false},
    {"bmp_of_no_width", [] { return bmp(40, 0, 32); }, ImageFormat::Bmp, 0, 0, false},
    {"bmp_of_negative_width", [] { return bmp(40, -64, 32); }, ImageFormat::Bmp, 0, 0, false},
    {"bmp_of_no_height", [] { return bmp(40, 64, 0); }, ImageFormat::Bmp, 0, 0, false},
    {"bmp_of_the_most_negative_height", [] { return bmp(40, 64, INT32_MIN); }, ImageFormat::Bmp, 0, 0, false},
    {"bmp_ending_at_the_height", [] { return cutTo(bmp(40, 64, 32), 26); },
     ImageFormat::Bmp, 64, 32, false},
    {"bmp_cut_in_the_height", [] { return cutTo(bmp(40, 64, 32), 25); },
     ImageFormat::Bmp, 0, 0, false},
    {"bmp_core_header_ending_at_the_height", [] { return cutTo(bmp(12, 20, 10), 22); },
     ImageFormat::Bmp, 20, 10, false},
    {"bmp_core_header_cut_in_the_height", [] { return cutTo(bmp(12, 20, 10), 21); },
     ImageFormat::Bmp, 0, 0, false},
    {"bmp_file_header_alone", [] { return bytesOf("BM") + little(0, 4) + little(0, 4) + little(54, 4); },
     ImageFormat::Bmp, 0, 0, false},
};

class Images : public ::testing::TestWithParam<ImageCase> {};

TEST_P(Images, WidthAndHeightFromTheFirstBytes) {
    const Bytes image = GetParam().image();
    const ImageFacts facts = imageFactsOf(image.data(), image.size());
    EXPECT_EQ(facts.format, GetParam().format);
    EXPECT_EQ(facts.sized, GetParam().width != 0);
    EXPECT_EQ(facts.width, GetParam().width);
    // Rows without a size expect 0 here too, so a half-read size must not leak out: a BMP 0 wide
    // and 32 high reports height 0.
    EXPECT_EQ(facts.height, GetParam().height);
    EXPECT_EQ(facts.cutShort, GetParam().cutShort);
}

INSTANTIATE_TEST_SUITE_P(Formats, Images, ::testing::ValuesIn(kImages),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Images, ExtensionsAndMimeTypesFollowTheFormat) {
    const struct {
        ImageFormat format;
        const char *extension;
        const char *mimeType;
    } kNames[] = {
        {ImageFormat::Jpeg, "jpg", "image/jpeg"}, {ImageFormat::Png, "png", "image/png"},
        {ImageFormat::Gif, "gif", "image/gif"},   {ImageFormat::Webp, "webp", "image/webp"},
        {ImageFormat::Bmp, "bmp", "image/bmp"},
    };
    for (const auto &names : kNames) {
        EXPECT_STREQ(extensionOf(names.format), names.extension);
        EXPECT_STREQ(mimeTypeOf(names.format), names.mimeType);
    }
    // An unknown format has no extension, so callers must be ready for null, while its MIME type
    // falls back to a generic one.
    EXPECT_EQ(extensionOf(ImageFormat::Unknown), nullptr);
    EXPECT_STREQ(mimeTypeOf(ImageFormat::Unknown), "application/octet-stream");
}

}  // namespace

namespace {

TEST(Images, AJpegCutBeforeItsFrameHeaderAsksForMoreAndNoiseDoesNot) {
    const Bytes cut = Bytes{0xFF, 0xD8} + segment(0xE1, Bytes(3000, 1));
    // Only 1000 of the 3006 bytes are passed, so the segment runs past the end and the frame could
    // still follow.
    const ImageFacts short_ = imageFactsOf(cut.data(), 1000);
    EXPECT_FALSE(short_.sized);
    EXPECT_TRUE(short_.cutShort);
    // The segment's 16 bytes count from offset 4 and end at 20, where a zero stands instead of a
    // marker. The walk ends on wrong data, not on missing data.
    const Bytes noise = Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10} + Bytes(16, 0) + Bytes(500, 0x37);
    const ImageFacts garbled = imageFactsOf(noise.data(), noise.size());
    EXPECT_FALSE(garbled.sized);
    EXPECT_FALSE(garbled.cutShort);
}

}  // namespace
