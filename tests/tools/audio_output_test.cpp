// audio_output_test.cpp -- the tool's Audio line and --exact-duration, end to end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "scratch_folder.hpp"
#include "tag_builder.hpp"
#include "tool_run.hpp"

using namespace mp3test;
using namespace mp3e2e;
using Json = nlohmann::ordered_json;

namespace {

// A Xing VBR stream with a LAME extension: 1,000 frames of 44.1 kHz, 26.1 s.
Bytes lameVbr() {
    MpegFrameShape frame;
    FrameCountFields fields;
    fields.frames = 1000;
    // The count takes in the Xing frame itself, hence 1001 frames of 417 bytes. That is 417,417
    // bytes over some 26.1 s, or about 128 kb/s, the rate the tests expect.
    fields.bytes = 1001 * 417;
    fields.encoder = "LAME3.100";
    fields.vbrMethod = 4;
    // Delay and padding take 1,576 samples off the 1,000 × 1,152 in the stream. That leaves
    // 1,150,424 samples, or 26.087 s, shown as 0:26.1, while the full stream lasts 26.122 s.
    // Without this difference the line would have no "(stream ...)" part.
    fields.encoderDelay = 576;
    fields.encoderPadding = 1000;
    return xingFrame(frame, fields) + mpegFrames(frame, 1000);
}

TEST(AudioOutput, TheAudioLineFollowsTheTags) {
    ScratchFolder scratch;
    const std::string path =
        scratch.write("vbr.mp3", Id3v2Builder(3).frame("TIT2", latin1Body("Song")).build() + lameVbr());
    const ToolRun run = runTool({path}, scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(linesOf(run.out), (std::vector<std::string>{
                                    path,
                                    "  Title: Song",
                                    "  Audio: 0:26.1 (stream 0:26.122), 128 kb/s VBR, 44.1 kHz, joint stereo, "
                                    "MPEG-1 Layer III (LAME3.100)",
                                }));
}

// The stream's length beside the gapless one, and what the LAME extension records of the
// encoding, as the library reads them from a file.
TEST(AudioOutput, TheLameExtensionsFactsFollowTheEncodersName) {
    ScratchFolder scratch;
    MpegFrameShape frame;
    FrameCountFields fields;
    fields.frames = 1000;
    fields.bytes = 1001 * 417;
    fields.encoder = "LAME3.100";
    fields.vbrMethod = 4;
    fields.preset = 490;  // -V 1
    // In units of 100 Hz, so 195 is the 19.5 kHz expected below.
    fields.lowpass = 195;
    // The low nine bits hold the gain in tenths of a dB, here 0x1C = 28, and the bit above them
    // makes it negative.
    fields.trackGain = 0x2E1C;  // the track's, set automatically, -2.8 dB
    // Full scale is 1 << 23, so this peak is one half and shows as 0.5.
    fields.peak = 1u << 22;
    fields.encoderDelay = 576;
    fields.encoderPadding = 1000;
    const std::string path = scratch.write("lame.mp3", xingFrame(frame, fields) + mpegFrames(frame, 1000));
    const ToolRun run = runTool({path}, scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(linesOf(run.out),
              (std::vector<std::string>{
                  path,
                  "  (no tag)",
                  "  Audio: 0:26.1 (stream 0:26.122), 128 kb/s VBR, 44.1 kHz, joint stereo, MPEG-1 Layer III "
                  "(LAME3.100 -V 1, lowpass 19.5 kHz, track gain -2.8 dB, track peak 0.5)",
              }));
}

TEST(AudioOutput, AFileWithoutTagsShowsItsAudioUnderNoTag) {
    ScratchFolder scratch;
    MpegFrameShape mono;
    // Version bits 0 mean MPEG-2.5, for which sample rate index 2 is 8 kHz; channel mode 3 is
    // mono.
    mono.versionBits = 0;
    mono.kbps = 8;
    mono.sampleRateIndex = 2;
    mono.channelMode = 3;
    // 51,000 frames of 72 bytes at 8 kbit/s: just over an hour.
    const std::string path = scratch.write("long.mp3", mpegFrames(mono, 51000));
    const ToolRun run = runTool({path}, scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // An MPEG-2.5 Layer III frame holds 576 samples, so 51,000 frames at 8 kHz last 3,672 s, which
    // is 1:01:12.0. There is no Xing frame here, and the line shows neither VBR nor a stream
    // length.
    EXPECT_EQ(linesOf(run.out), (std::vector<std::string>{
                                    path,
                                    "  (no tag)",
                                    "  Audio: 1:01:12.0, 8 kb/s, 8 kHz, mono, MPEG-2.5 Layer III",
                                }));
}

TEST(AudioOutput, ExactDurationCountsTheFrames) {
    ScratchFolder scratch;
    // The header claims 1,000 frames; the file holds 600 after it.
    MpegFrameShape frame;
    FrameCountFields fields;
    fields.frames = 1000;
    fields.bytes = 0;
    const std::string path = scratch.write("cut.mp3", xingFrame(frame, fields) + mpegFrames(frame, 600));
    const ToolRun quick = runTool({"--json", path}, scratch.path());
    ASSERT_EQ(quick.exitCode, 0) << quick.err;
    // Without the option the header's claim stands, even though the file holds fewer frames.
    const Json fromHeader = Json::parse(quick.out)["audio"];
    EXPECT_EQ(fromHeader["duration_from"], "xing");
    EXPECT_EQ(fromHeader["frames"], 1000);
    const ToolRun exact = runTool({"--json", "--exact-duration", path}, scratch.path());
    ASSERT_EQ(exact.exitCode, 0) << exact.err;
    const Json counted = Json::parse(exact.out)["audio"];
    EXPECT_EQ(counted["duration_from"], "frame_scan");
    // The Xing frame is left out of the count: 600, not 601.
    EXPECT_EQ(counted["frames"], 600);
    EXPECT_EQ(counted["duration"], 15.673);  // 600 × 1152 ÷ 44100, to the millisecond
    // The option must also be named in the help text.
    EXPECT_NE(runTool({"--help"}, scratch.path()).out.find("--exact-duration"), std::string::npos);
}

}  // namespace
