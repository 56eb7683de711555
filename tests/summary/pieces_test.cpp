// pieces_test.cpp -- MPEG frame lengths and the CJK preference's measure of common characters.
#include <gtest/gtest.h>

#include <string>

#include "text/encoding_guess.hpp"
#include "audio/mp3_sniff.hpp"
#include "tag_builder.hpp"

using namespace mp3s_impl;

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
        EXPECT_EQ(mpegFrameLength(mp3::ByteView(c.header, sizeof c.header)), c.length);
    }
    const mp3test::Bytes audio = mp3test::mpegAudio(1);
    EXPECT_EQ(mpegFrameLength(mp3::ByteView(audio.data(), audio.size())), audio.size());
}

// Every bit rate of every version and layer, at every sample rate, with and without padding; the
// expected lengths come from the bit rates in kbit/s and the frame-length formula of each layer.
TEST(MpegFrames, EveryBitRateOfEveryVersionAndLayer) {
    enum Version { kMpeg25 = 0, kMpeg2 = 2, kMpeg1 = 3 };
    const struct {
        const char *name;
        Version version;
        int layer;
        unsigned bitRates[14];  // kbit/s for indexes 1 to 14
    } rows[] = {
        {"MPEG-1 Layer I", kMpeg1, 1, {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}},
        {"MPEG-1 Layer II", kMpeg1, 2, {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384}},
        {"MPEG-1 Layer III", kMpeg1, 3, {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {"MPEG-2 Layer I", kMpeg2, 1, {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}},
        {"MPEG-2 Layer II", kMpeg2, 2, {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
        {"MPEG-2 Layer III", kMpeg2, 3, {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
        {"MPEG-2.5 Layer I", kMpeg25, 1, {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}},
        {"MPEG-2.5 Layer II", kMpeg25, 2, {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
        {"MPEG-2.5 Layer III", kMpeg25, 3, {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    };
    const unsigned mpeg1SampleRates[3] = {44100, 48000, 32000};
    for (const auto &row : rows) {
        for (int index = 1; index <= 14; ++index) {
            for (int rateIndex = 0; rateIndex < 3; ++rateIndex) {
                for (int padding = 0; padding < 2; ++padding) {
                    SCOPED_TRACE(std::string(row.name) + ", index " + std::to_string(index) + ", rate " +
                                 std::to_string(rateIndex) + ", padding " + std::to_string(padding));
                    const unsigned char header[4] = {
                        0xFF, static_cast<unsigned char>(0xE0 | row.version << 3 | (4 - row.layer) << 1 | 1),
                        static_cast<unsigned char>(index << 4 | rateIndex << 2 | padding << 1), 0x64};
                    const unsigned bitRate = row.bitRates[index - 1] * 1000;
                    const unsigned sampleRate = mpeg1SampleRates[rateIndex] /
                                                (row.version == kMpeg1 ? 1 : row.version == kMpeg2 ? 2 : 4);
                    // Layer I counts 4-byte slots; Layer III outside MPEG-1 has half the samples.
                    const size_t expected =
                        row.layer == 1 ? (12 * bitRate / sampleRate + padding) * 4
                        : row.layer == 3 && row.version != kMpeg1 ? 72 * bitRate / sampleRate + padding
                                                                 : 144 * bitRate / sampleRate + padding;
                    EXPECT_EQ(mpegFrameLength(mp3::ByteView(header, sizeof header)), expected);
                }
            }
        }
    }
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
    // U+AC02 decodes in CP949 but is none of KS X 1001's 2,350 syllables (EUC-KR cannot hold it).
    EXPECT_DOUBLE_EQ(commonCharacterShare("\uAC02", "CP949"), 0.0);
    EXPECT_DOUBLE_EQ(commonCharacterShare("아리\uAC02", "CP949"), 2.0 / 3.0);
    EXPECT_TRUE(isCjkEncoding("gb18030"));
    EXPECT_FALSE(isCjkEncoding("WINDOWS-1251"));
}

}  // namespace
