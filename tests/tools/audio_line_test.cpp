// audio_line_test.cpp -- the Audio line's parts: durations, bit rates, sample rates, modes, and
// what the LAME extension adds.
#include <gtest/gtest.h>

#include "audio_line.hpp"

using namespace mp3summary;

namespace {

// Pins the exact text that durationText and audioLine produce. The first test passes seconds
// straight in; the second builds a fresh Audio from lameVbr for each case, lets the case's
// function change it, and compares the whole line. A case therefore shows only what differs from
// that base, and no change carries over to the next one.
TEST(AudioLine, DurationsRoundToTenthsAndShowHoursFromAnHourOn) {
    // Rounding has to come before the split into minutes and hours: 59.96 becomes 60.0 and carries
    // to 1:00.0, not 0:60.0. In the same way 3599.94 stays at 59:59.9, while 3599.96 reaches
    // 3600.0 and gains the hour. A negative length shows as zero.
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

// A LAME VBR stream of 3:25.4, its stream's length not known (0), as in a line stored before there
// was one.
mp3s::Audio lameVbr() {
    // The stream's length, encoder settings, lowpass, gain and peak stay unset here, and the
    // unchanged "lame_vbr" case shows that unset facts leave no trace in the line.
    mp3s::Audio audio;
    audio.duration = 205.4;
    // In bits per second; the line shows whole kilobits, so 245300 reads as 245 kb/s.
    audio.bitrate = 245300;
    audio.sampleRate = 44100;
    audio.channels = 2;
    audio.channelMode = "joint_stereo";
    audio.mpegVersion = "1";
    audio.layer = 3;
    audio.vbr = true;
    audio.encoder = "LAME3.100";
    return audio;
}

TEST(AudioLine, ShowsRateModeVersionLayerAndEncoder) {
    using Change = void (*)(mp3s::Audio &);
    const struct {
        const char *name;
        // A plain function pointer, which the lambdas below convert to only because they capture
        // nothing.
        Change change;
        const char *line;
    } cases[] = {
        {"lame_vbr", [](mp3s::Audio &) {},
         "3:25.4, 245 kb/s VBR, 44.1 kHz, joint stereo, MPEG-1 Layer III (LAME3.100)"},
        {"free_format_dual_channel",
         [](mp3s::Audio &audio) {
             // A missing bit rate is what the line words as "free format".
             audio.bitrate.reset();
             audio.vbr = false;
             audio.sampleRate = 22050;
             audio.channelMode = "dual_channel";
             audio.mpegVersion = "2";
             audio.layer = 2;
             // With neither an encoder nor any of its extras, the brackets vanish too.
             audio.encoder.reset();
         },
         "3:25.4, free format, 22.05 kHz, dual channel, MPEG-2 Layer II"},
        {"mono_mpeg25_layer1",
         [](mp3s::Audio &audio) {
             audio.bitrate = 32000;
             audio.vbr = false;
             audio.sampleRate = 8000;
             audio.channelMode = "mono";
             audio.mpegVersion = "2.5";
             audio.layer = 1;
             audio.encoder.reset();
         },
         "3:25.4, 32 kb/s, 8 kHz, mono, MPEG-2.5 Layer I"},
        // The stream's length where the encoder's delay and padding make it another, to the
        // millisecond as the JSON has it.
        {"stream_longer", [](mp3s::Audio &audio) { audio.streamDuration = 205.437; },
         "3:25.4 (stream 3:25.437), 245 kb/s VBR, 44.1 kHz, joint stereo, MPEG-1 Layer III (LAME3.100)"},
        {"stream_the_same_millisecond", [](mp3s::Audio &audio) { audio.streamDuration = 205.4004; },
         "3:25.4, 245 kb/s VBR, 44.1 kHz, joint stereo, MPEG-1 Layer III (LAME3.100)"},
        {"stream_past_an_hour",
         [](mp3s::Audio &audio) {
             audio.duration = 3599.96;
             // The two lengths round differently: 3599.96 goes to tenths and carries to 1:00:00.0,
             // while 3600.012 keeps its milliseconds.
             audio.streamDuration = 3600.012;
         },
         "1:00:00.0 (stream 1:00:00.012), 245 kb/s VBR, 44.1 kHz, joint stereo, MPEG-1 Layer III (LAME3.100)"},
        // The LAME extension's settings, lowpass and ReplayGain in the encoder's brackets.
        {"lame_extension",
         [](mp3s::Audio &audio) {
             audio.encoderSettings = "-V 2";
             audio.lowpass = 19500;
             audio.trackGain = -6.2;
             audio.trackPeak = 0.987654;
         },
         "3:25.4, 245 kb/s VBR, 44.1 kHz, joint stereo, MPEG-1 Layer III "
         "(LAME3.100 -V 2, lowpass 19.5 kHz, track gain -6.2 dB, track peak 0.987654)"},
        {"gain_up_and_a_full_peak",
         [](mp3s::Audio &audio) {
             // A gain above zero carries an explicit plus sign, and a peak of 1.0 drops its
             // decimals.
             audio.trackGain = 1.6;
             audio.trackPeak = 1.0;
         },
         "3:25.4, 245 kb/s VBR, 44.1 kHz, joint stereo, MPEG-1 Layer III (LAME3.100, track gain +1.6 dB, track peak 1)"},
        {"settings_without_the_encoders_name",
         [](mp3s::Audio &audio) {
             audio.encoder.reset();
             audio.encoderSettings = "-b 320";
         },
         "3:25.4, 245 kb/s VBR, 44.1 kHz, joint stereo, MPEG-1 Layer III (-b 320)"},
        {"lowpass_alone",
         [](mp3s::Audio &audio) {
             // Whichever fact comes first opens the brackets without a leading comma or space, as
             // the encoder's name is not there to precede it.
             audio.encoder.reset();
             audio.lowpass = 16000;
         },
         "3:25.4, 245 kb/s VBR, 44.1 kHz, joint stereo, MPEG-1 Layer III (lowpass 16 kHz)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mp3s::Audio audio = lameVbr();
        c.change(audio);
        EXPECT_EQ(audioLine(audio), c.line);
    }
}

}  // namespace
