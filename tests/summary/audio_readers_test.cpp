// audio_readers_test.cpp -- the audio readers alone, a table of cases each: the frame header, the
// first frame's search, one step of a walk, the frames in hand, the frame scan, the encoder's
// headers and settings, and the properties made of them.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_headers.hpp"
#include "audio/audio_properties.hpp"
#include "audio/first_frame.hpp"
#include "audio/frame_sample.hpp"
#include "audio/frame_scan.hpp"
#include "audio/frame_step.hpp"
#include "audio/lame_settings.hpp"
#include "audio/mpeg_header.hpp"
#include "tag_builder.hpp"

using namespace mp3s_impl;
using namespace mp3test;

namespace {

// The view is made from a pointer and a size alone, so the bytes have to outlive its use. A
// temporary lasts until the end of the full expression, which is enough for a call that takes the
// view as an argument.
mp3::ByteView viewOf(const Bytes &bytes) { return mp3::ByteView(bytes.data(), bytes.size()); }

// The numbers are the raw header bits: version 3 is MPEG-1 and 2 is MPEG-2, channel mode 1 is
// joint stereo and 3 is mono. By default a frame is thus MPEG-1 joint stereo.
MpegFrameShape shapeOf(unsigned kbps, uint8_t versionBits = 3, uint8_t channelMode = 1) {
    MpegFrameShape shape;
    shape.kbps = kbps;
    shape.versionBits = versionBits;
    shape.channelMode = channelMode;
    return shape;
}

// A bit rate of 0 marks the free format, whose header cannot tell the frame's length, so the
// length is given here. Padding comes on top of it: a padded frame of 500 takes 501 bytes.
MpegFrameShape freeShape(size_t length, bool padded = false) {
    MpegFrameShape shape = shapeOf(0);
    shape.freeLength = length;
    shape.padded = padded;
    return shape;
}

// Uses EXPECT because gtest's fatal ASSERT works only in functions that return void. If the bytes
// are no header, the failure is recorded and the caller goes on with whatever the header then
// holds.
MpegHeader headerOf(const Bytes &bytes) {
    MpegHeader header;
    EXPECT_TRUE(readMpegHeader(viewOf(bytes), header));
    return header;
}

// A stream as lame writes it, its delay and padding 576 and 1000, at one or more bit rates.
StreamPlan lameSpec(size_t frames, std::vector<unsigned> kbps = {128}) {
    // The frame count leaves out the encoder's header frame, which the stream carries in front.
    // Several bit rates take turns: 20 frames at {128, 320} are ten of 417 bytes and ten of 1044.
    // Delay and padding together make the 1576 samples the tests below expect to come off.
    StreamPlan plan;
    plan.frames = frames;
    plan.kbps = std::move(kbps);
    plan.lame.encoder = "LAME3.100";
    plan.lame.encoderDelay = 576;
    plan.lame.encoderPadding = 1000;
    return plan;
}

// The first frame of a free-format stream, measured as the search measures it.
MpegHeader freeFirst(size_t length) {
    // The length of a free-format frame is the distance to the next header, so a single frame
    // would not be found at all.
    const Bytes frames = mpegFrames(freeShape(length), 3);
    FirstFrame frame;
    EXPECT_EQ(findFirstFrame(frames.data(), frames.size(), 0, frames.size(), frame), FrameSearch::Found);
    return frame.header;
}

// Checks the header reader against four literal bytes at a time, without the builder, so an error
// shared by builder and reader cannot hide.
TEST(MpegHeaderFields, EachFieldFromItsBits) {
    // Take FF FB 90 64: after the eleven sync bits come version 11 (MPEG-1) and layer 01 (Layer
    // III); 90 holds bit rate index 9, 128 kbit/s, and rate index 0, 44100 Hz; the top bits 01 of
    // 64 are joint stereo. With 92 instead of 90 the padding bit is set. The rejected rows each
    // break one thing, such as bit rate index 15 in F0 or sample rate index 3 in 9C.
    const struct {
        const char *name;
        Bytes bytes;
        bool header;
        MpegVersion version;
        int layer;
        uint32_t bitRate;
        uint32_t sampleRate;
        ChannelMode mode;
        bool padded;
        bool freeFormat;
        uint32_t samples;
    } cases[] = {
        {"mpeg1_layer3", {0xFF, 0xFB, 0x90, 0x64}, true, MpegVersion::V1, 3, 128000, 44100, ChannelMode::JointStereo, false, false, 1152},
        {"padded_mono", {0xFF, 0xFB, 0x92, 0xC0}, true, MpegVersion::V1, 3, 128000, 44100, ChannelMode::Mono, true, false, 1152},
        {"mpeg2_layer3", {0xFF, 0xF3, 0x94, 0x00}, true, MpegVersion::V2, 3, 80000, 24000, ChannelMode::Stereo, false, false, 576},
        {"mpeg25_layer3", {0xFF, 0xE3, 0x18, 0x80}, true, MpegVersion::V25, 3, 8000, 8000, ChannelMode::DualChannel, false, false, 576},
        {"mpeg1_layer2", {0xFF, 0xFD, 0x90, 0x00}, true, MpegVersion::V1, 2, 160000, 44100, ChannelMode::Stereo, false, false, 1152},
        {"mpeg2_layer1", {0xFF, 0xF7, 0x80, 0x00}, true, MpegVersion::V2, 1, 128000, 22050, ChannelMode::Stereo, false, false, 384},
        {"free_format", {0xFF, 0xFB, 0x00, 0x40}, true, MpegVersion::V1, 3, 0, 44100, ChannelMode::JointStereo, false, true, 1152},
        {"bad_bit_rate", {0xFF, 0xFB, 0xF0, 0x00}, false, {}, 0, 0, 0, {}, false, false, 0},
        {"reserved_version", {0xFF, 0xEB, 0x90, 0x00}, false, {}, 0, 0, 0, {}, false, false, 0},
        {"reserved_layer", {0xFF, 0xF9, 0x90, 0x00}, false, {}, 0, 0, 0, {}, false, false, 0},
        {"reserved_rate", {0xFF, 0xFB, 0x9C, 0x00}, false, {}, 0, 0, 0, {}, false, false, 0},
        {"ten_sync_bits", {0xFF, 0xDB, 0x90, 0x00}, false, {}, 0, 0, 0, {}, false, false, 0},
        {"three_bytes", {0xFF, 0xFB, 0x90}, false, {}, 0, 0, 0, {}, false, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MpegHeader header;
        ASSERT_EQ(readMpegHeader(viewOf(c.bytes), header), c.header);
        // A rejected header leaves no promise about its fields, so the values in those rows are
        // fillers.
        if (!c.header) continue;
        EXPECT_EQ(header.version, c.version);
        EXPECT_EQ(header.layer, c.layer);
        EXPECT_EQ(header.bitRate, c.bitRate);
        EXPECT_EQ(header.sampleRate, c.sampleRate);
        EXPECT_EQ(header.channelMode, c.mode);
        EXPECT_EQ(header.padded, c.padded);
        EXPECT_EQ(header.freeFormat, c.freeFormat);
        EXPECT_EQ(header.samples, c.samples);
        // A length of 0 stands for free format and nothing else. Such a header has to be measured
        // by the search before anything can step by its length.
        EXPECT_EQ(header.length == 0, c.freeFormat);
    }
}

// Four header bytes turn up by chance in junk, so a header is accepted by what follows it: another
// header at its length, or the end of the audio.
TEST(FirstFrameSearch, AHeaderCountsWhenWhatFollowsConfirmsIt) {
    const MpegFrameShape cbr = shapeOf(128);
    const Bytes frame = mpegFrame(cbr);
    // A valid header whose next one would be due at byte 417, where there are only zeros. The
    // search has to pass over it and report the true first frame, 604 bytes in.
    const Bytes lone = mpegHeader(cbr) + Bytes(600, 0);
    const struct {
        const char *name;
        Bytes bytes;
        // An end beyond the bytes held is what separates NeedMore from NotFound. 3000 bytes of
        // junk that are the whole audio give NotFound; the same junk with 100000 bytes of audio
        // gives NeedMore, as a frame may still come.
        uint64_t audioEnd;  // 0: the bytes' end
        // The default reach accepts one confirming header. The far rows ask for a longer chain,
        // which may be shorter if it runs right up to the end of the audio, and there free format
        // is refused even with eight frames in a row.
        SearchReach reach;
        FrameSearch want;
        uint64_t offset;
    } cases[] = {
        {"two_frames", mpegFrames(cbr, 2), 0, {}, FrameSearch::Found, 0},
        {"after_junk", Bytes(100, 0x20) + mpegFrames(cbr, 2), 0, {}, FrameSearch::Found, 100},
        {"a_false_sync_first", lone + mpegFrames(cbr, 2), 0, {}, FrameSearch::Found, lone.size()},
        {"the_last_frame_ends_the_audio", frame, 0, {}, FrameSearch::Found, 0},
        {"the_next_header_not_held", frame + Bytes(2, 0xFF), 5000, {}, FrameSearch::NeedMore, 0},
        {"nothing_but_junk", Bytes(3000, 0x55), 0, {}, FrameSearch::NotFound, 0},
        {"junk_short_of_the_window", Bytes(3000, 0x55), 100000, {}, FrameSearch::NeedMore, 0},
        {"free_format", mpegFrames(freeShape(500), 3), 0, {}, FrameSearch::Found, 0},
        {"free_format_alone", mpegFrame(freeShape(500)), 0, {}, FrameSearch::NotFound, 0},
        // Far from the start, one header that a second follows is not enough.
        {"far_two_frames_then_junk", mpegFrames(cbr, 2) + Bytes(3000, 0x55), 0, {kFrameSearchBytes, 4},
         FrameSearch::NotFound, 0},
        {"far_a_chain", mpegFrames(cbr, 6), 0, {kFrameSearchBytes, 4}, FrameSearch::Found, 0},
        {"far_a_chain_to_the_end", mpegFrames(cbr, 3), 0, {kFrameSearchBytes, 4}, FrameSearch::Found, 0},
        {"far_free_format", mpegFrames(freeShape(500), 8), 0, {kFrameSearchBytes, 4}, FrameSearch::NotFound, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FirstFrame found;
        const uint64_t audioEnd = c.audioEnd != 0 ? c.audioEnd : c.bytes.size();
        // The bytes are passed as if they began at file offset 1000, so the audio's end moves
        // along by 1000 and the offset found must be one in the file, not in the buffer.
        ASSERT_EQ(findFirstFrame(c.bytes.data(), c.bytes.size(), 1000, 1000 + audioEnd, found, c.reach), c.want);
        if (c.want == FrameSearch::Found) {
            EXPECT_EQ(found.offset, 1000 + c.offset);
        }
    }
    // A free-format frame's length and bit rate come from the distance to the next.
    EXPECT_EQ(freeFirst(500).length, 500u);
    // Layer III at MPEG-1 has length = 144 * bit rate / sample rate; turned round, 500 * 44100 /
    // 144 is 153125 bit/s.
    EXPECT_EQ(freeFirst(500).bitRate, 500u * 44100 / 144);
}

// A step judges the next bytes against the stream's first header. The bit rate may change from
// frame to frame; another version, or a switch between free format and a fixed rate, ends the
// stream.
TEST(FrameSteps, EachStepIsOneFrameOfTheStream) {
    const MpegFrameShape cbr = shapeOf(128);
    const MpegHeader first = headerOf(mpegFrame(cbr));
    // Carries the measured length of 500, which the free-format rows fall back on. A header read
    // on its own would have a length of 0.
    const MpegHeader free = freeFirst(500);
    const struct {
        const char *name;
        MpegHeader first;
        Bytes bytes;
        // Tells whether the bytes run up to the end of the audio. A free-format frame with no
        // header after it takes the usual 500 bytes when this is true. When false, more bytes are
        // asked for, unless kFreeStepBytes of them already show that no header follows.
        bool atEnd;
        StepKind want;
        // 417 and 1044 are 144 * bit rate / 44100 rounded down, for 128 and 320 kbit/s. Rows that
        // give no frame have 0 here, and it is not compared.
        size_t length;
    } cases[] = {
        {"a_frame", first, mpegFrame(cbr), true, StepKind::Frame, 417},
        {"another_bit_rate", first, mpegFrame(shapeOf(320)), true, StepKind::Frame, 1044},
        {"another_version", first, mpegFrame(shapeOf(64, 2)), true, StepKind::NotFrame, 0},
        {"no_sync", first, Bytes(500, 0), true, StepKind::NotFrame, 0},
        {"free_among_fixed", first, mpegFrames(freeShape(500), 2), true, StepKind::NotFrame, 0},
        {"fixed_among_free", free, mpegFrames(cbr, 2), true, StepKind::NotFrame, 0},
        {"free_at_its_length", free, mpegFrames(freeShape(500), 2), false, StepKind::Frame, 500},
        {"free_padded", free, mpegFrame(freeShape(500, true)) + mpegFrame(freeShape(500)), false, StepKind::Frame, 501},
        // Where the next header is not at the usual length, the distance to it decides.
        {"free_at_the_sync_distance", free, mpegFrame(freeShape(480)) + mpegFrame(freeShape(500)), false,
         StepKind::Frame, 480},
        {"free_last_frame", free, mpegFrame(freeShape(500)), true, StepKind::Frame, 500},
        {"free_end_not_held", free, mpegFrame(freeShape(700)), false, StepKind::NeedMore, 0},
        {"free_nothing_follows", free, mpegFrame(freeShape(500)) + Bytes(kFreeStepBytes, 0), false, StepKind::Frame, 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FrameStep step = stepFrame(viewOf(c.bytes), c.first, c.atEnd);
        EXPECT_EQ(step.kind, c.want);
        if (c.want == StepKind::Frame) {
            EXPECT_EQ(step.length, c.length);
        }
    }
}

// The sample walks frames that are already in memory. Its count and byte total give an average bit
// rate, so neither may take in anything that is not a whole audio frame.
TEST(FrameSamples, TheFramesInHandTellTheirRates) {
    const MpegFrameShape cbr = shapeOf(128);
    const MpegHeader first = headerOf(mpegFrame(cbr));
    StreamPlan second;
    second.frames = 3;
    const struct {
        const char *name;
        Bytes bytes;
        uint64_t frames;
        // The lengths of the counted frames, not the distance covered. With 50 bytes of junk
        // between two frames and a third, this stays 3 * 417 = 1251.
        uint64_t bytesWalked;
        bool mixed;
        bool secondStream;
    } cases[] = {
        {"one_rate", mpegFrames(cbr, 5), 5, 5 * 417, false, false},
        {"two_rates", mpegFrames(cbr, 2) + mpegFrames(shapeOf(320), 2), 4, 2 * 417 + 2 * 1044, true, false},
        {"junk_between", mpegFrames(cbr, 2) + Bytes(50, 0) + mpegFrames(cbr, 1), 3, 3 * 417, false, false},
        {"cut_last_frame", [&] { Bytes cut = mpegFrame(cbr); cut.resize(100); return mpegFrames(cbr, 2) + cut; }(), 2,
         2 * 417, false, false},
        {"a_second_stream", mpegFrames(cbr, 2) + encodedStream(second), 5, 5 * 417, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FrameSample sample = sampleFrames(viewOf(c.bytes), first, false);
        EXPECT_EQ(sample.frames, c.frames);
        EXPECT_EQ(sample.bytes, c.bytesWalked);
        EXPECT_EQ(sample.mixedBitRates, c.mixed);
        EXPECT_EQ(sample.secondStream, c.secondStream);
        if (c.secondStream) {
            // The second stream begins at its own header frame, right after the two frames in
            // front, at byte 834. That header frame is not in the count of five: two frames before
            // it and three after.
            EXPECT_EQ(sample.secondStreamAt, 2u * 417);
        }
    }
}

// The scan reads through the audio to its end instead of trusting an encoder's count, so these
// rows cover what such a count misses: junk, a cut file, and streams joined together.
TEST(FrameScan, EveryFrameOfEveryStreamCounted) {
    const MpegFrameShape cbr = shapeOf(128);
    const StreamPlan vbr = lameSpec(20, {128, 320});
    const Bytes lameStream = encodedStream(lameSpec(20));
    const struct {
        const char *name;
        Bytes bytes;
        size_t from;          // where the scan starts: past the first stream's header frame
        // Header frames are left out of the count and the bytes. Two streams of 20 give 40 frames:
        // the first header frame lies before the start of the scan, the second is met on the way
        // and passed over.
        uint64_t frames;
        uint64_t bytesCounted;
        bool mixed;
        uint32_t streams;
        // Samples to drop for encoder delay and padding, summed over the streams: 576 + 1000 =
        // 1576 for one, 3152 for two. It is 0 where no encoder header names them.
        uint64_t trimmed;
    } cases[] = {
        {"cbr", mpegFrames(cbr, 30), 0, 30, 30 * 417, false, 1, 0},
        {"junk_between", mpegFrames(cbr, 10) + Bytes(300, 0) + mpegFrames(cbr, 10), 0, 20, 20 * 417, false, 1, 0},
        {"last_frame_cut", mpegFrames(cbr, 10) + Bytes(200, 0xFF), 0, 10, 10 * 417, false, 1, 0},
        {"vbr", encodedStream(vbr), 417, 20, 10 * 417 + 10 * 1044, true, 1, 1576},
        {"two_streams", lameStream + lameStream, 417, 40, 40 * 417, false, 2, 2 * 1576},
        // Cut before its last frame, a stream has lost its padding: its delay alone comes off.
        {"cut_stream", Bytes(lameStream.begin(), lameStream.begin() + 11 * 417), 417, 10, 10 * 417, false, 1, 576},
        {"free_format", mpegFrames(freeShape(500), 40), 0, 40, 40 * 500, false, 1, 0},
        {"free_format_padded_last", mpegFrames(freeShape(500), 9) + mpegFrame(freeShape(500, true)), 0, 10,
         10 * 500 + 1, false, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ByteSource source{-1, c.bytes.data(), static_cast<int64_t>(c.bytes.size())};
        FirstFrame frame;
        // The search covers the whole file even where the scan starts at 417, because the first
        // header frame supplies both the format to match and the encoder's headers.
        ASSERT_EQ(findFirstFrame(c.bytes.data(), c.bytes.size(), 0, c.bytes.size(), frame), FrameSearch::Found);
        const AudioHeaders headers = readAudioHeaders(viewOf(c.bytes), frame.header);
        FrameCount count;
        // The headers of the first stream are handed in, as their frame lies before c.from and the
        // scan would not meet it. Without them the first stream's delay and padding could not be
        // taken off.
        ASSERT_TRUE(scanFrames(source, c.from, c.bytes.size(), frame.header, headers, count));
        EXPECT_EQ(count.frames, c.frames);
        EXPECT_EQ(count.bytes, c.bytesCounted);
        EXPECT_EQ(count.mixedBitRates, c.mixed);
        EXPECT_EQ(count.streams, c.streams);
        EXPECT_EQ(count.trimmed, c.trimmed != 0);
        EXPECT_EQ(count.trimmedSamples, c.trimmed);
    }
}

// An encoder header is found by its place in the frame, and its optional fields have no fixed
// place: each present one moves the next. The rows vary the place, the flags and the size.
TEST(EncoderHeaders, EachFieldWhereItsFlagsPutIt) {
    const MpegFrameShape cbr = shapeOf(128);
    FrameCountFields full;
    full.frames = 99;
    // The byte count takes in the header frame, the frame count does not: 99 frames go with the
    // bytes of 100.
    full.bytes = 100 * 417;
    full.hasQuality = true;
    full.quality = 78;
    full.encoder = "LAME3.100";
    full.vbrMethod = 4;
    // Stored in units of 100 Hz, so 185 reads back as 18500 below.
    full.lowpass = 185;
    // The peak is a fixed-point number in which 1 << 23 is full scale, so 1 << 22 reads back as
    // 0.5.
    full.peak = 1 << 22;
    full.trackGain = 0x2E1C;  // track, automatic, -2.8 dB
    full.bitRate = 32;
    full.encoderDelay = 576;
    full.encoderPadding = 1234;
    full.preset = 480;
    // With the flags for frames, bytes and the table off, these fields take no room at all. A
    // reader that assumed fixed places would take later bytes for counts.
    FrameCountFields bare;
    bare.hasFrames = false;
    bare.hasBytes = false;
    bare.toc = false;
    FrameCountFields albumGainOnly = full;
    albumGainOnly.trackGain = 0x4E1C;  // an album gain in the track's place is no track gain
    const struct {
        const char *name;
        // For MPEG-1 stereo the marker stands at byte 36, after 4 bytes of header and 32 of side
        // information. MPEG-2 mono has 9 bytes of side information, which puts it at byte 13.
        Bytes frame;
        MpegFrameShape shape;
        FrameCountHeader kind;
        std::optional<uint32_t> frames;
        // In the cut row the frame ends at 36 + 12, after the marker, the flags and the frame
        // count. The 99 frames are still read, while the byte count and what follows it are
        // missing, not zero.
        std::optional<uint32_t> bytes;
        std::optional<uint32_t> quality;
        const char *encoder;
    } cases[] = {
        {"xing_full", xingFrame(cbr, full), cbr, FrameCountHeader::Xing, 99, 100 * 417, 78, "LAME3.100"},
        {"info_bare", [&] { FrameCountFields f = bare; f.marker = "Info"; return xingFrame(cbr, f); }(), cbr,
         FrameCountHeader::Info, std::nullopt, std::nullopt, std::nullopt, ""},
        {"mpeg2_mono_place", xingFrame(shapeOf(64, 2, 3), full), shapeOf(64, 2, 3), FrameCountHeader::Xing, 99,
         100 * 417, 78, "LAME3.100"},
        {"vbri", vbriFrame(cbr, 70, 71 * 417), cbr, FrameCountHeader::Vbri, 70, 71 * 417, std::nullopt, ""},
        {"none", mpegFrame(cbr), cbr, FrameCountHeader::None, std::nullopt, std::nullopt, std::nullopt, ""},
        {"cut_in_the_counts", [&] { Bytes f = xingFrame(cbr, full); f.resize(36 + 12); return f; }(), cbr,
         FrameCountHeader::Xing, 99, std::nullopt, std::nullopt, ""},
        {"layer2_has_none", [&] { MpegFrameShape s = cbr; s.layer = 2; return xingFrame(s, full); }(),
         [&] { MpegFrameShape s = cbr; s.layer = 2; return s; }(), FrameCountHeader::None, std::nullopt,
         std::nullopt, std::nullopt, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const AudioHeaders headers = readAudioHeaders(viewOf(c.frame), headerOf(c.frame));
        EXPECT_EQ(headers.kind, c.kind);
        // The flag and the number are folded into one optional, so a number without its flag
        // counts as absent and a flag without the expected number fails.
        EXPECT_EQ(headers.hasFrames ? std::optional<uint32_t>(headers.frames) : std::nullopt, c.frames);
        EXPECT_EQ(headers.hasBytes ? std::optional<uint32_t>(headers.bytes) : std::nullopt, c.bytes);
        EXPECT_EQ(headers.hasQuality ? std::optional<uint32_t>(headers.quality) : std::nullopt, c.quality);
        EXPECT_EQ(headers.encoder, c.encoder);
        // The quick test for a header frame must agree with the full reader. If they parted, one
        // would skip a frame that the other counts as audio.
        EXPECT_EQ(holdsFrameCountHeader(viewOf(c.frame), headerOf(c.frame)), c.kind != FrameCountHeader::None);
    }
    // The LAME fields are checked apart from the table. The header can come from a plain frame, as
    // both are built from the same shape.
    const AudioHeaders lame = readAudioHeaders(viewOf(xingFrame(cbr, full)), headerOf(mpegFrame(cbr)));
    EXPECT_EQ(lame.lame.vbrMethod, 4);
    EXPECT_EQ(lame.lame.lowpass, 18500u);
    EXPECT_TRUE(lame.lame.hasTrackPeak);
    EXPECT_DOUBLE_EQ(lame.lame.trackPeak, 0.5);
    EXPECT_TRUE(lame.lame.hasTrackGain);
    EXPECT_DOUBLE_EQ(lame.lame.trackGain, -2.8);
    EXPECT_EQ(lame.lame.bitRate, 32u);
    EXPECT_EQ(lame.encoderDelay, 576u);
    EXPECT_EQ(lame.encoderPadding, 1234u);
    EXPECT_EQ(lame.lame.preset, 480u);
    const AudioHeaders album = readAudioHeaders(viewOf(xingFrame(cbr, albumGainOnly)), headerOf(mpegFrame(cbr)));
    EXPECT_FALSE(album.lame.hasTrackGain);
}

// Turns the stored fields back into the command-line option. The method decides the kind of
// option, and the preset is asked before the quality.
TEST(EncoderSettings, FromThePresetTheMethodAndTheQuality) {
    const struct {
        const char *name;
        int method;
        uint32_t preset;
        // On LAME's scale the tens of 100 - quality give the -V level: 57 leaves 43, hence -V 4.
        // The named preset with quality 98 would come out as -V 0 if the quality had the first
        // say.
        std::optional<uint32_t> quality;
        // The header stores this in a single byte, so 255 can also stand for anything higher. The
        // average rate is then not known, and no option is given rather than a wrong one.
        uint32_t bitRate;
        const char *want;
    } cases[] = {
        {"vbr_preset", 4, 480, 78, 32, "-V 2"},
        {"vbr_quality_alone", 4, 0, 57, 32, "-V 4"},
        {"vbr_neither", 3, 0, std::nullopt, 32, ""},
        {"named_preset", 4, 1002, 98, 32, "--preset extreme"},
        {"fast_standard", 3, 1004, 78, 32, "--preset fast standard"},
        {"cbr", 1, 320, 57, 320, "-b 320"},
        {"cbr_two_pass", 8, 128, 57, 128, "-b 128"},
        {"abr", 2, 160, 57, 160, "--abr 160"},
        {"abr_past_255", 2, 320, 57, 255, ""},
        {"unknown_method", 0, 0, 0, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AudioHeaders headers;
        headers.encoder = "LAME3.100";
        headers.lame.vbrMethod = c.method;
        headers.lame.preset = c.preset;
        // The quality below is set to 0 when there is none, so this flag is what keeps the 0 from
        // being read as a real quality.
        headers.hasQuality = c.quality.has_value();
        headers.quality = c.quality.value_or(0);
        headers.lame.bitRate = c.bitRate;
        EXPECT_EQ(encoderSettingsOf(headers), c.want);
    }
    EXPECT_EQ(encoderSettingsOf(AudioHeaders{}), "");
}

// The properties of one stream as the default read measures it, from the frames in hand.
AudioProperties measured(const Bytes &bytes, std::vector<std::string> &warnings, uint64_t audioEnd = 0) {
    FirstFrame frame;
    EXPECT_EQ(findFirstFrame(bytes.data(), bytes.size(), 0, bytes.size(), frame), FrameSearch::Found);
    const AudioHeaders headers = readAudioHeaders(viewOf(bytes), frame.header);
    // The encoder's header frame holds no sound, so sampling starts behind it. Without such a
    // header the first frame is audio and nothing is skipped.
    const size_t skip = headers.kind != FrameCountHeader::None ? frame.header.length : 0;
    const FrameSample sample = sampleFrames(viewOf(bytes).after(skip), frame.header, true);
    // An audioEnd of 0 stands for the end of the bytes, as in the table of the first-frame search.
    return audioPropertiesOf(AudioFacts{frame, headers, audioEnd != 0 ? audioEnd : bytes.size(), sample, nullptr},
                             warnings);
}

// The rows go down the order of preference: an encoder's count with LAME's delay and padding, a
// bare count, then an estimate from bytes and bit rate. One stream is damaged in different ways to
// show when each step is left for the next.
TEST(AudioMeasure, DurationAndBitRateFromWhatIsKnown) {
    const MpegFrameShape cbr = shapeOf(128);
    const StreamPlan lameCbr = lameSpec(100);
    const StreamPlan lameVbr = lameSpec(100, {128, 320});
    // The same audio frames with no encoder header in front, so nothing states their count.
    StreamPlan headerless = lameVbr;
    headerless.header = false;
    // 115200 samples at 44100 Hz, about 2.612 s. The divisor is a double, which keeps the
    // fraction.
    const double cbrSeconds = 100 * 1152 / 44100.0;
    // Taking off the 1576 samples of delay and padding leaves 113624, about 2.577 s: what a player
    // that honours the LAME fields would play.
    const double gapless = (100 * 1152 - 1576) / 44100.0;
    // One header frame of 417 bytes, then 50 frames at each rate: 417 + 20850 + 52200 = 73467.
    // Over 2.612 s that averages 224993 bit/s.
    const uint64_t vbrBytes = 417 + 50 * 417 + 50 * 1044;
    const struct {
        const char *name;
        Bytes bytes;
        // The estimate for CBR is 41700 * 8 / 128000 = 2.60625 s, a little under the 2.612 s of
        // the samples, because the frames are 417 bytes long where the rate calls for 417.96.
        double duration;
        // 0 means the same as the duration, which holds wherever no delay or padding is taken off
        // an estimate.
        double streamDuration;
        std::optional<uint32_t> bitRate;
        bool vbr;
        DurationSource from;
        size_t warnings;
    } cases[] = {
        // CBR: the frames' own rate; VBR: the average.
        {"info_lame", encodedStream(lameCbr), gapless, cbrSeconds, 128000, false, DurationSource::InfoLame, 0},
        {"xing_lame", encodedStream(lameVbr), gapless, cbrSeconds,
         static_cast<uint32_t>(std::lround(vbrBytes * 8 / cbrSeconds)), true, DurationSource::XingLame, 0},
        {"xing_without_lame", [&] { StreamPlan s = lameVbr; s.lame.encoder.clear(); return encodedStream(s); }(),
         cbrSeconds, cbrSeconds, static_cast<uint32_t>(std::lround(vbrBytes * 8 / cbrSeconds)), true,
         DurationSource::Xing, 0},
        {"cbr_without_header", mpegFrames(cbr, 100), 100 * 417 * 8 / 128000.0, 100 * 417 * 8 / 128000.0, 128000,
         false, DurationSource::Estimate, 0},
        // No header: the frames' average rate over the audio's bytes.
        {"vbr_without_header", encodedStream(headerless), (vbrBytes - 417) * 8 / std::round((vbrBytes - 417) * 8 / cbrSeconds), 0,
         static_cast<uint32_t>(std::lround((vbrBytes - 417) * 8 / cbrSeconds)), true, DurationSource::Estimate, 0},
        {"xing_count_zero",
         [&] {
             // Overwrites the four bytes of the frame count, which follow the marker and the flags
             // at byte 36. A count of zero is taken as no count: the rate comes from the sampled
             // frames, 223716 bit/s, and the duration from all 73467 bytes at that rate.
             Bytes bytes = encodedStream(lameVbr);
             std::fill(bytes.begin() + 36 + 8, bytes.begin() + 36 + 12, 0);
             return bytes;
         }(),
         vbrBytes * 8 / std::round((vbrBytes - 417) * 8 / cbrSeconds), 0,
         static_cast<uint32_t>(std::lround((vbrBytes - 417) * 8 / cbrSeconds)), true, DurationSource::Estimate, 1},
        // Cut in half: the encoder's average, over the bytes left.
        {"cut_in_half",
         [&] {
             // The header still claims the full length, so its count would give twice the playing
             // time. Its average of 224993 bit/s still holds, and over the 36733 bytes left it
             // gives about 1.306 s.
             Bytes bytes = encodedStream(lameVbr);
             bytes.resize(bytes.size() / 2);
             return bytes;
         }(),
         (vbrBytes / 2) * 8 / std::round(vbrBytes * 8 / cbrSeconds), 0,
         static_cast<uint32_t>(std::lround(vbrBytes * 8 / cbrSeconds)), true, DurationSource::Estimate, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> warnings;
        const AudioProperties audio = measured(c.bytes, warnings);
        // The tolerance is tight enough to show that an estimate divides by the bit rate already
        // rounded to a whole number; with the unrounded rate it would be off by some millionths of
        // a second. Hence std::round in the table.
        EXPECT_NEAR(audio.duration, c.duration, 1e-9);
        EXPECT_NEAR(audio.streamDuration, c.streamDuration != 0 ? c.streamDuration : c.duration, 1e-9);
        EXPECT_EQ(audio.hasBitRate ? std::optional<uint32_t>(audio.bitRate) : std::nullopt, c.bitRate);
        EXPECT_EQ(audio.vbr, c.vbr);
        EXPECT_EQ(audio.durationFrom, c.from);
        // An estimate alone is no cause for a warning. The two rows with one are those whose
        // encoder header contradicts the file: a count of zero, and a stream that ends too early.
        EXPECT_EQ(warnings.size(), c.warnings);
    }
}

}  // namespace
