// audio_line_test.cpp -- the Audio line's parts: durations, bit rates, sample rates, modes.
#include <gtest/gtest.h>

#include "audio_line.hpp"

using namespace mp3summary;

namespace {

TEST(AudioLine, DurationsRoundToTenthsAndShowHoursFromAnHourOn) {
    const struct {
        double seconds;
        const char *text;
    } cases[] = {
        {0, "0:00.0"},      {0.04, "0:00.0"},    {0.05, "0:00.1"},    {59.96, "1:00.0"},
        {205.4, "3:25.4"},  {3599.94, "59:59.9"}, {3599.96, "1:00:00.0"}, {36000.5, "10:00:00.5"},
        {-1, "0:00.0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(durationText(c.seconds), c.text);
    }
}

TEST(AudioLine, ShowsRateModeVersionLayerAndEncoder) {
    mp3s::Audio audio;
    audio.duration = 205.4;
    audio.bitrate = 245300;
    audio.sampleRate = 44100;
    audio.channels = 2;
    audio.channelMode = "joint_stereo";
    audio.mpegVersion = "1";
    audio.layer = 3;
    audio.vbr = true;
    audio.encoder = "LAME3.100";
    EXPECT_EQ(audioLine(audio), "3:25.4, 245 kb/s VBR, 44.1 kHz, joint stereo, MPEG-1 Layer III (LAME3.100)");
    // The same object is changed step by step, so the duration carries over. A bit rate that is
    // absent, not zero, prints as "free format".
    audio.bitrate.reset();
    audio.vbr = false;
    audio.sampleRate = 22050;
    audio.channelMode = "dual_channel";
    audio.mpegVersion = "2";
    audio.layer = 2;
    audio.encoder.reset();
    EXPECT_EQ(audioLine(audio), "3:25.4, free format, 22.05 kHz, dual channel, MPEG-2 Layer II");
    audio.bitrate = 32000;
    audio.sampleRate = 8000;
    audio.channelMode = "mono";
    audio.mpegVersion = "2.5";
    audio.layer = 1;
    EXPECT_EQ(audioLine(audio), "3:25.4, 32 kb/s, 8 kHz, mono, MPEG-2.5 Layer I");
}

}  // namespace
