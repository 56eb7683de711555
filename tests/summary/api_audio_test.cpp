// api_audio_test.cpp -- the audio's properties through the C++ wrapper: streams, headers, odd files.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "api_support.hpp"

using namespace mp3test;
using namespace mp3stest;

namespace {

// The expected audio of one file; `bitrate` and `frames` empty for null.
struct Expected {
    // In seconds; the bit rate below is in bits per second.
    double duration;
    std::optional<uint32_t> bitrate;
    uint32_t sampleRate;
    uint32_t channels;
    const char *channelMode;
    const char *mpegVersion;
    uint32_t layer;
    bool vbr;
    // Set only where the count comes from a header in the stream; an estimate leaves it null.
    std::optional<int64_t> frames;
    const char *durationFrom;
    // Counted from the start of the file, so a leading tag's size is part of it.
    uint64_t audioOffset;
};

struct AudioCase {
    const char *name;
    Bytes (*file)();
    Expected expected;
    const char *warning = nullptr;  // what the one warning says, when there is one
};

// A static inside the function is built on first use, so the table below can ask for the tag's
// size while it is itself being initialized.
const Bytes &smallTag() {
    static const Bytes tag = Id3v2Builder(3).frame("TIT2", latin1Body("Song")).build();
    return tag;
}

// Takes the raw header values. Version bits 3, 2 and 0 are MPEG 1, 2 and 2.5; channel modes 0 to 3
// are stereo, joint stereo, dual channel and mono. The rate index picks from a list that depends
// on the version: index 0 is 44100 Hz in MPEG 1 but 22050 Hz in MPEG 2.
MpegFrameShape shape(uint8_t versionBits, int layer, unsigned kbps, uint8_t channelMode, uint8_t rateIndex = 0) {
    MpegFrameShape frame;
    frame.versionBits = versionBits;
    frame.layer = layer;
    frame.kbps = kbps;
    frame.channelMode = channelMode;
    frame.sampleRateIndex = rateIndex;
    return frame;
}

const Bytes &secondTag() {
    static const Bytes tag =
        Id3v2Builder(4).frame("APIC", pictureBody("image/jpeg", 3, "", mpegFrames(shape(3, 3, 320, 0), 8))).build();
    return tag;
}

// Seconds of `bytes` at `kbps`: the estimate's duration.
double atRate(size_t bytes, unsigned kbps) { return static_cast<double>(bytes) * 8 / (kbps * 1000.0); }
// Exact time from a frame count: 99 frames of 1152 samples at 44100 Hz last about 2.586 seconds.
double ofFrames(uint64_t frames, const MpegFrameShape &frame) {
    return static_cast<double>(frames) * mpegSamplesPerFrame(frame) / mpegSampleRate(frame);
}

// These shapes fix the frame lengths written as numbers in the table. Here 144 * 128000 / 44100 is
// 417.96, cut to 417 bytes. They must stay above the table, whose initializers use them.
const MpegFrameShape kMpeg1 = shape(3, 3, 128, 1);
// MPEG 2 layer 3 has half the samples per frame: 72 * 64000 / 22050 gives 208 bytes.
const MpegFrameShape kMpeg2Mono = shape(2, 3, 64, 3);
// Rate index 2 is 32000 Hz in MPEG 1 and a quarter of that, 8000 Hz, in MPEG 2.5. The frame is 72
// * 16000 / 8000 = 144 bytes.
const MpegFrameShape kMpeg25Mono = shape(0, 3, 16, 3, 2);
const MpegFrameShape kLayer2 = shape(3, 2, 192, 0);
// Layer 1 counts in slots of four bytes: 12 * 384000 / 48000 is 96 slots, or 384 bytes.
const MpegFrameShape kLayer1 = shape(3, 1, 384, 2, 1);
const MpegFrameShape kMpeg2Layer2 = shape(2, 2, 80, 0);

// The first `bytes` of a frame, as a file cut short ends.
Bytes cutFrame(const MpegFrameShape &frame, size_t bytes) {
    // The length must be below the whole frame's, or resize would add zeros instead of cutting.
    Bytes whole = mpegFrame(frame);
    whole.resize(bytes);
    return whole;
}

// A CBR stream as lame writes it: an Info frame with the LAME extension, then `frames` frames.
Bytes lameStream(const MpegFrameShape &shape, size_t frames) {
    StreamPlan plan;
    plan.shape = shape;
    plan.kbps = {shape.kbps};
    plan.frames = frames;
    plan.lame.encoder = "LAME3.100";
    plan.lame.encoderDelay = 576;
    plan.lame.encoderPadding = 1000;
    return encodedStream(plan);
}

// The frames' length less lameStream's delay and padding.
double gaplessOf(uint64_t frames, const MpegFrameShape &frame) {
    return (static_cast<double>(frames) * mpegSamplesPerFrame(frame) - 1576) / mpegSampleRate(frame);
}

// The byte count passed in includes the header's own frame while the frame count does not, hence
// pairs such as 99 frames and 100 * 417 bytes.
FrameCountFields xingFields(const char *marker, uint32_t frames, uint32_t bytes) {
    FrameCountFields fields;
    fields.marker = marker;
    fields.frames = frames;
    fields.bytes = bytes;
    return fields;
}

const AudioCase kCases[] = {
    {"mpeg1_layer3_cbr_without_header", [] { return smallTag() + mpegFrames(kMpeg1, 100); },
     {atRate(100 * 417, 128), 128000, 44100, 2, "joint_stereo", "1", 3, false, std::nullopt, "estimate",
      smallTag().size()}},
    {"mpeg2_layer3_mono", [] { return mpegFrames(kMpeg2Mono, 40); },
     {atRate(40 * 208, 64), 64000, 22050, 1, "mono", "2", 3, false, std::nullopt, "estimate", 0}},
    {"mpeg25_layer3_8khz", [] { return smallTag() + mpegFrames(kMpeg25Mono, 30); },
     {atRate(30 * 144, 16), 16000, 8000, 1, "mono", "2.5", 3, false, std::nullopt, "estimate",
      smallTag().size()}},
    {"mpeg1_layer2_stereo", [] { return mpegFrames(kLayer2, 20) + id3v1(sampleId3v1()); },
     {atRate(20 * 626, 192), 192000, 44100, 2, "stereo", "1", 2, false, std::nullopt, "estimate", 0}},
    {"mpeg1_layer1_dual_channel", [] { return smallTag() + mpegFrames(kLayer1, 25); },
     {atRate(25 * 384, 384), 384000, 48000, 2, "dual_channel", "1", 1, false, std::nullopt, "estimate",
      smallTag().size()}},
    {"mpeg2_layer2", [] { return mpegFrames(kMpeg2Layer2, 12); },
     {atRate(12 * 522, 80), 80000, 22050, 2, "stereo", "2", 2, false, std::nullopt, "estimate", 0}},
    {"xing_vbr", [] { return smallTag() + xingFrame(kMpeg1, xingFields("Xing", 99, 100 * 417)) + mpegFrames(kMpeg1, 99); },
     {ofFrames(99, kMpeg1), static_cast<uint32_t>(std::lround(100 * 417 * 8 / ofFrames(99, kMpeg1))), 44100, 2,
      "joint_stereo", "1", 3, true, 99, "xing", smallTag().size()}},
    {"info_cbr", [] { return xingFrame(kMpeg1, xingFields("Info", 50, 51 * 417)) + mpegFrames(kMpeg1, 50); },
     {ofFrames(50, kMpeg1), 128000, 44100, 2, "joint_stereo", "1", 3, false, 50, "info", 0}},
    {"xing_mpeg2_mono", [] { return xingFrame(kMpeg2Mono, xingFields("Xing", 60, 61 * 208)) + mpegFrames(kMpeg2Mono, 60); },
     {ofFrames(60, kMpeg2Mono), static_cast<uint32_t>(std::lround(61 * 208 * 8 / ofFrames(60, kMpeg2Mono))),
      22050, 1, "mono", "2", 3, true, 60, "xing", 0}},
    {"vbri", [] { return smallTag() + vbriFrame(kMpeg1, 70, 71 * 417) + mpegFrames(kMpeg1, 70); },
     {ofFrames(70, kMpeg1), static_cast<uint32_t>(std::lround(71 * 417 * 8 / ofFrames(70, kMpeg1))), 44100, 2,
      "joint_stereo", "1", 3, true, 70, "vbri", smallTag().size()}},
    // A second tag right after the first, holding what looks like audio: the audio is after both.
    {"after_two_tags_in_a_row",
     [] { return smallTag() + secondTag() + mpegFrames(kMpeg1, 100); },
     {atRate(100 * 417, 128), 128000, 44100, 2, "joint_stereo", "1", 3, false, std::nullopt, "estimate",
      smallTag().size() + secondTag().size()}},
    // Junk before the audio, with a false sync in it: a header that no second header follows.
    {"junk_and_false_sync_before_the_first_frame",
     [] { return smallTag() + Bytes(300, 0x55) + mpegHeader(kMpeg1) + Bytes(700, 0) + mpegFrames(kMpeg1, 10); },
     {atRate(10 * 417, 128), 128000, 44100, 2, "joint_stereo", "1", 3, false, std::nullopt, "estimate",
      smallTag().size() + 1004}},
    // More junk after the tag than the region's 4 KiB: the search reads its window.
    {"junk_past_the_region", [] { return smallTag() + Bytes(20000, 0) + mpegFrames(kMpeg1, 10); },
     {atRate(10 * 417, 128), 128000, 44100, 2, "joint_stereo", "1", 3, false, std::nullopt, "estimate",
      smallTag().size() + 20000}},
    {"single_frame", [] { return mpegFrames(kMpeg1, 1); },
     {atRate(417, 128), 128000, 44100, 2, "joint_stereo", "1", 3, false, std::nullopt, "estimate", 0}},
    {"zero_header_count", [] { return xingFrame(kMpeg1, xingFields("Xing", 0, 0)) + mpegFrames(kMpeg1, 20); },
     {atRate(21 * 417, 128), 128000, 44100, 2, "joint_stereo", "1", 3, true, std::nullopt, "estimate", 0},
     "frame count"},
    // Over 48 days from 8 KiB.
    {"absurd_header_count", [] { return xingFrame(kMpeg1, xingFields("Xing", 4000000, 0)) + mpegFrames(kMpeg1, 20); },
     {atRate(21 * 417, 128), 128000, 44100, 2, "joint_stereo", "1", 3, true, std::nullopt, "estimate", 0},
     "frame count"},
    // The audio's bytes end where the trailing tags start.
    {"trailing_tags_are_not_audio",
     [] { return mpegFrames(kMpeg1, 30) + lyrics3v2("LYR00005hello") + id3v1(sampleId3v1()); },
     {atRate(30 * 417, 128), 128000, 44100, 2, "joint_stereo", "1", 3, false, std::nullopt, "estimate", 0}},
    {"truncated_last_frame", [] { return mpegFrames(kMpeg1, 10) + cutFrame(kMpeg1, 200); },
     {atRate(10 * 417 + 200, 128), 128000, 44100, 2, "joint_stereo", "1", 3, false, std::nullopt, "estimate", 0}},
    // Past the first 64 KiB after the tag, the audio is looked for further, with a warning.
    {"junk_of_64_kib_and_one", [] { return smallTag() + Bytes(64 * 1024 + 1, 0) + mpegFrames(kMpeg1, 10); },
     {atRate(10 * 417, 128), 128000, 44100, 2, "joint_stereo", "1", 3, false, std::nullopt, "estimate",
      smallTag().size() + 64 * 1024 + 1},
     "no audio"},
    {"no_tag_and_70000_bytes_of_junk", [] { return Bytes(70000, 0) + mpegFrames(kMpeg1, 10); },
     {atRate(10 * 417, 128), 128000, 44100, 2, "joint_stereo", "1", 3, false, std::nullopt, "estimate", 70000},
     "no audio"},
    // The default read counts the first stream by its header, and says a second follows.
    {"two_streams", [] { return lameStream(kMpeg1, 30) + lameStream(kMpeg1, 30); },
     {gaplessOf(30, kMpeg1), 128000, 44100, 2, "joint_stereo", "1", 3, false, 30, "info+lame", 0},
     "second stream"},
    // A Lyrics3v2 block larger than the tail read, with an APE tag in front: neither is audio.
    {"lyrics3v2_of_6_kb", [] { return mpegFrames(kMpeg1, 30) + apeTag(2000, {{"Title", "A"}}, true) +
                                      lyrics3v2OfSize(6000) + id3v1(sampleId3v1()); },
     {atRate(30 * 417, 128), 128000, 44100, 2, "joint_stereo", "1", 3, false, std::nullopt, "estimate", 0}},
    {"lyrics3v2_of_900_kb", [] { return mpegFrames(kMpeg1, 30) + apeTag(2000, {{"Title", "A"}}, true) +
                                        lyrics3v2OfSize(900000) + id3v1(sampleId3v1()); },
     {atRate(30 * 417, 128), 128000, 44100, 2, "joint_stereo", "1", 3, false, std::nullopt, "estimate", 0}},
    // Cut in half: the header's average bit rate stays, over the bytes left.
    {"cut_in_half", [] { Bytes file = lameStream(kMpeg1, 100); file.resize(50 * 417); return file; },
     {atRate(50 * 417, 128), 128000, 44100, 2, "joint_stereo", "1", 3, false, std::nullopt, "estimate", 0},
     "shorter than"},
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of AudioCase.
// Failures then show the case's name.
void PrintTo(const AudioCase &audioCase, std::ostream *out) { *out << audioCase.name; }

class AudioProperties : public ::testing::TestWithParam<AudioCase> {};

TEST_P(AudioProperties, MatchTheStream) {
    const Expected &want = GetParam().expected;
    mp3s::Result result = readBytes(GetParam().file());
    ASSERT_TRUE(result.ok()) << result.error().value_or("");
    const auto audio = result.audio();
    ASSERT_TRUE(audio);
    EXPECT_NEAR(audio->duration, want.duration, 1e-9);
    EXPECT_EQ(audio->bitrate, want.bitrate);
    EXPECT_EQ(audio->sampleRate, want.sampleRate);
    EXPECT_EQ(audio->channels, want.channels);
    EXPECT_EQ(audio->channelMode, want.channelMode);
    EXPECT_EQ(audio->mpegVersion, want.mpegVersion);
    EXPECT_EQ(audio->layer, want.layer);
    EXPECT_EQ(audio->vbr, want.vbr);
    EXPECT_EQ(audio->frames, want.frames);
    EXPECT_EQ(audio->durationFrom, want.durationFrom);
    EXPECT_EQ(audio->audioOffset, want.audioOffset);
    const char *warning = GetParam().warning;
    EXPECT_EQ(result.warningCount(), warning != nullptr ? 1u : 0u);
    if (warning != nullptr && result.warningCount() > 0) {
        EXPECT_NE(result.warning(0)->find(warning), std::string_view::npos) << *result.warning(0);
    }
}

// Case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Streams, AudioProperties, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AudioHeaders, TheLameExtensionGivesTheEncoderAndItsDelays) {
    FrameCountFields fields = xingFields("Info", 40, 41 * 417);
    // The extension's fields have to be set before xingFrame builds the bytes from them.
    fields.encoder = "LAME3.100";
    fields.vbrMethod = 1;
    fields.encoderDelay = 576;
    fields.encoderPadding = 1206;
    mp3s::Result result = readBytes(smallTag() + xingFrame(kMpeg1, fields) + mpegFrames(kMpeg1, 40));
    const auto audio = result.audio();
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->encoder, std::optional<std::string_view>("LAME3.100"));
    EXPECT_EQ(audio->encoderDelay, 576);
    EXPECT_EQ(audio->encoderPadding, 1206);
    // Without the extension there is no encoder, and no delays.
    const auto plain = readBytes(xingFrame(kMpeg1, xingFields("Info", 40, 0)) + mpegFrames(kMpeg1, 40)).audio();
    ASSERT_TRUE(plain);
    // Null and not zero, so that a missing delay can be told from a stated delay of 0.
    EXPECT_EQ(plain->encoder, std::nullopt);
    EXPECT_EQ(plain->encoderDelay, std::nullopt);
    EXPECT_EQ(plain->encoderPadding, std::nullopt);
}

TEST(AudioSearch, FreeFormatTakesItsBitRateFromTheDistanceToTheNextFrame) {
    MpegFrameShape free = kMpeg1;
    // A free-format header states no bit rate, so the frame's length has to be given to the
    // builder instead.
    free.kbps = 0;
    free.freeLength = 600;
    const auto audio = readBytes(mpegFrames(free, 8)).audio();
    ASSERT_TRUE(audio);
    // 600 bytes of 1152 samples at 44.1 kHz.
    EXPECT_EQ(audio->bitrate, std::optional<uint32_t>(600 * 44100 / 144));
    // 4800 bytes at 183750 bits per second last about 0.209 seconds, the same as 8 * 1152 samples
    // at 44100 Hz.
    EXPECT_NEAR(audio->duration, 8 * 600 * 8 / (600.0 * 44100 / 144), 1e-3);
}

TEST(AudioSearch, ReservedIndicesAreNoFrame) {
    // Each shape differs from a valid one by a header value the MPEG format reserves: version bits
    // 1, layer bits for no layer, bit rate index 15 or sample rate index 3.
    const struct {
        const char *name;
        MpegFrameShape frame;
    } reserved[] = {
        {"version", [] { MpegFrameShape f = kMpeg1; f.versionBits = 1; return f; }()},
        {"layer", [] { MpegFrameShape f = kMpeg1; f.layer = 0; return f; }()},
        {"bit rate", [] { MpegFrameShape f = kMpeg1; f.bitRateIndex = 15; return f; }()},
        {"sample rate", [] { MpegFrameShape f = kMpeg1; f.sampleRateIndex = 3; f.kbps = 0; f.freeLength = 400; return f; }()},
    };
    for (const auto &c : reserved) {
        SCOPED_TRACE(c.name);
        Bytes frames;
        // A 4-byte header and 413 zeros make 417 bytes, the length of a kMpeg1 frame. The headers
        // thus follow each other at the distance of real frames, and only the reserved value rules
        // them out.
        for (int index = 0; index < 10; ++index) frames = frames + mpegHeader(c.frame) + Bytes(413, 0);
        // With a tag the read is ok, and the audio null; without, the file is no MP3.
        mp3s::Result tagged = readBytes(smallTag() + frames);
        EXPECT_EQ(tagged.status(), MP3S_OK);
        EXPECT_FALSE(tagged.audio());
        EXPECT_EQ(readBytes(frames).status(), MP3S_NOT_MP3);
    }
}

TEST(ExactDuration, CountsEveryFrameAndItsBytes) {
    mp3s::Options exact;
    exact.exactDuration = true;
    MpegFrameShape loud = kMpeg1;
    // At 320 kbit/s a frame is 144 * 320000 / 44100, cut to 1044 bytes, but it still holds 1152
    // samples.
    loud.kbps = 320;
    // Bit rates that change without a header: the estimate takes the first frame's.
    const Bytes mixed = smallTag() + mpegFrames(kMpeg1, 30) + mpegFrames(loud, 10) + Bytes(100, 0) +
                        mpegFrames(kMpeg1, 5) + Bytes(200, 0);
    // The same bytes without the option show that counting happens only on request.
    const auto estimated = readBytes(mixed).audio();
    ASSERT_TRUE(estimated);
    EXPECT_EQ(estimated->durationFrom, "estimate");
    const auto counted = readBytes(mixed, exact).audio();
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->durationFrom, "frame_scan");
    // 30 + 10 + 5: the scan has to get past the 100 zero bytes and find the last five frames.
    EXPECT_EQ(counted->frames, 45);
    // The frames share one sample rate and sample count, so the time is 45 * 1152 / 44100, about
    // 1.1755 seconds, whatever their bit rates.
    EXPECT_NEAR(counted->duration, ofFrames(45, kMpeg1), 1e-9);
    // No header says so; the stream mixes 128 and 320 kbit/s.
    EXPECT_TRUE(counted->vbr);
    // Frame bytes only, without the 300 zeros: 14595 + 10440 = 25035. Over the counted time that
    // is an average of 170377 bits per second.
    const size_t bytes = 35 * 417 + 10 * mpegFrameBytes(loud);
    EXPECT_EQ(counted->bitrate, std::optional<uint32_t>(std::lround(bytes * 8 / ofFrames(45, kMpeg1))));
    // A header's frame is not audio; a frame cut by the file's end is not counted.
    const Bytes headed = xingFrame(kMpeg1, xingFields("Xing", 999, 0)) + mpegFrames(kMpeg1, 12) +
                         cutFrame(kMpeg1, 100);
    const auto scanned = readBytes(headed, exact).audio();
    ASSERT_TRUE(scanned);
    // The scan wins over the 999 frames the header states. The estimate treats a cut frame
    // differently: its bytes count there, as the truncated_last_frame case shows.
    EXPECT_EQ(scanned->frames, 12);
    EXPECT_EQ(scanned->durationFrom, "frame_scan");
}

TEST(ExactDuration, FreeFormatAndEachStreamGapless) {
    mp3s::Options exact;
    exact.exactDuration = true;
    MpegFrameShape free = kMpeg1;
    free.kbps = 0;
    free.freeLength = 600;
    const auto counted = readBytes(mpegFrames(free, 50), exact).audio();
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->frames, 50);
    EXPECT_NEAR(counted->duration, ofFrames(50, kMpeg1), 1e-9);
    // Each stream's Info frame is no audio, and each stream's delay and padding come off.
    const auto streams = readBytes(lameStream(kMpeg1, 30) + lameStream(kMpeg1, 20), exact).audio();
    ASSERT_TRUE(streams);
    EXPECT_EQ(streams->frames, 50);
    EXPECT_EQ(streams->durationFrom, "frame_scan+lame");
    EXPECT_NEAR(streams->duration, gaplessOf(30, kMpeg1) + gaplessOf(20, kMpeg1), 1e-9);
}

// Without a header, the frames in hand and 64 KiB from the audio's middle are averaged: an
// intro at other rates than the rest does not sway the estimate.
TEST(AudioEstimate, VbrWithoutAHeaderAveragesTheMiddleToo) {
    StreamPlan intro;
    intro.header = false;
    intro.kbps = {128, 160};
    intro.frames = 30;
    StreamPlan rest = intro;
    rest.kbps = {192, 320};
    rest.frames = 470;
    const auto audio = readBytes(smallTag() + encodedStream(intro) + encodedStream(rest)).audio();
    ASSERT_TRUE(audio);
    EXPECT_TRUE(audio->vbr);
    EXPECT_EQ(audio->durationFrom, "estimate");
    EXPECT_NEAR(audio->duration, ofFrames(500, kMpeg1), ofFrames(500, kMpeg1) * 0.03);
    // A short stream is read whole: its estimate is its length.
    StreamPlan shortStream = rest;
    shortStream.frames = 100;
    const auto whole = readBytes(smallTag() + encodedStream(intro) + encodedStream(shortStream)).audio();
    ASSERT_TRUE(whole);
    EXPECT_NEAR(whole->duration, ofFrames(130, kMpeg1), 1e-3);
}

// Lyrics3v2 blocks larger than the tail read, before or after an APE tag: the APE values are
// read, and the tag types are listed in file order.
TEST(Trailers, OfAnySizeAreFoundAndListedInFileOrder) {
    const Bytes ape = apeTag(2000, {{"Title", "From APE"}}, true);
    const struct {
        const char *name;
        Bytes trailers;
        std::vector<std::string> types;
    } cases[] = {
        {"ape_then_6_kb", ape + lyrics3v2OfSize(6000) + id3v1(sampleId3v1()), {"apev2", "lyrics3v2", "id3v1.1"}},
        {"ape_then_900_kb", ape + lyrics3v2OfSize(900000) + id3v1(sampleId3v1()), {"apev2", "lyrics3v2", "id3v1.1"}},
        {"6_kb_then_ape", lyrics3v2OfSize(6000) + ape + id3v1(sampleId3v1()), {"lyrics3v2", "apev2", "id3v1.1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mp3s::Result result = readBytes(mpegFrames(kMpeg1, 30) + c.trailers);
        EXPECT_EQ(result.tag("title"), std::optional<std::string_view>("From APE"));
        std::vector<std::string> types;
        for (size_t index = 0; index < mp3sTagTypeCount(result.get()); ++index) {
            types.emplace_back(mp3sTagType(result.get(), index));
        }
        EXPECT_EQ(types, c.types);
        ASSERT_TRUE(result.audio());
        EXPECT_NEAR(result.audio()->duration, atRate(30 * 417, 128), 1e-9);
    }
}

TEST(AudioSearch, NoFrameLeavesTheAudioNullAndTheTagRead) {
    // The letter x is 0x78, which cannot begin a frame's sync of eleven set bits, so the filler
    // holds no candidate at all.
    mp3s::Result result = readBytes(smallTag() + bytesOf(std::string(5000, 'x')));
    EXPECT_EQ(result.status(), MP3S_OK);
    EXPECT_EQ(result.tag("title"), std::optional<std::string_view>("Song"));
    EXPECT_FALSE(result.audio());
    // The C getters have no optional to return, so missing audio shows as 0.0, -1 or null. The -1
    // keeps an unknown frame count apart from a count of zero.
    EXPECT_EQ(mp3sAudioDuration(result.get()), 0.0);
    EXPECT_EQ(mp3sAudioFrames(result.get()), -1);
    EXPECT_EQ(mp3sAudioDurationFrom(result.get()), nullptr);
    // A null result is accepted too and reads as having no audio.
    EXPECT_EQ(mp3sHasAudio(nullptr), 0);
    EXPECT_EQ(mp3sAudioChannelMode(nullptr), nullptr);
}

}  // namespace
