// pieces_test.cpp -- MPEG frame lengths and the CJK preference's measure of common characters.
#include <gtest/gtest.h>

#include "encoding_guess.hpp"
#include "mp3_sniff.hpp"
#include "tag_builder.hpp"

using namespace mp3s;

namespace {

TEST(MpegFrames, LengthsFollowVersionLayerBitRateAndPadding) {
    const struct {
        unsigned char header[4];
        size_t length;
    } cases[] = {
        {{0xFF, 0xFB, 0x90, 0x64}, 417},  // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz
        {{0xFF, 0xFB, 0x92, 0x64}, 418},  // the same, padded
        {{0xFF, 0xF3, 0x90, 0x64}, 261},  // MPEG-2 Layer III, 80 kbit/s, 22.05 kHz
        {{0xFF, 0xFD, 0x90, 0x64}, 522},  // MPEG-1 Layer II, 160 kbit/s, 44.1 kHz
        {{0xFF, 0xFF, 0x90, 0x64}, 312},  // MPEG-1 Layer I, 288 kbit/s: 4-byte slots
        {{0xFF, 0xFB, 0x00, 0x64}, 0},    // free format: no length
        {{0xFF, 0xFB, 0xF0, 0x64}, 0},    // bad bit rate
        {{0xFF, 0xEB, 0x90, 0x64}, 0},    // reserved version
        {{0xFF, 0xF9, 0x90, 0x64}, 0},    // reserved layer
        {{0xFF, 0xFB, 0x9C, 0x64}, 0},    // reserved sample rate
        {{0xFE, 0xFB, 0x90, 0x64}, 0},    // no sync
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(mpegFrameLength(c.header), c.length);
    }
    const mp3test::Bytes audio = mp3test::mpegAudio(1);
    EXPECT_EQ(mpegFrameLength(audio.data()), audio.size());
}

TEST(CommonCharacters, EachScriptCountsItsOwnCommonCharacters) {
    EXPECT_DOUBLE_EQ(commonCharacterShare("아리랑", "CP949"), 1.0);
    EXPECT_LT(commonCharacterShare("嬴葬嫌", "CP936"), 0.5);
    EXPECT_DOUBLE_EQ(commonCharacterShare("上を向いて", "CP932"), 1.0);
    EXPECT_DOUBLE_EQ(commonCharacterShare("中国的歌", "CP936"), 1.0);
    // Kana are not what a Chinese code page should give.
    EXPECT_DOUBLE_EQ(commonCharacterShare("あいう", "CP936"), 0.0);
    // Punctuation counts for nothing either way.
    EXPECT_DOUBLE_EQ(commonCharacterShare("「아리랑」 - 1", "CP949"), 1.0);
    EXPECT_DOUBLE_EQ(commonCharacterShare("아리랑", "CP1252"), 0.0);
    EXPECT_TRUE(isCjkEncoding("gb18030"));
    EXPECT_FALSE(isCjkEncoding("WINDOWS-1251"));
}

}  // namespace
