// api_json_test.cpp -- the JSON object of a result: its members, its order, names kept exactly.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>

#include "api_support.hpp"
#include "scratch_folder.hpp"

using namespace mp3test;
using namespace mp3stest;
using Json = nlohmann::ordered_json;

namespace {

// Builds small MP3 files in memory, or on disk for the path test, reads them and checks the JSON
// text that comes back for each result. The text is parsed into `ordered_json`, which keeps
// members in the order they were written, and `keysOf` lists the names of an object in that order,
// so a reordered member fails as surely as a missing one. Where spelling matters, the raw text is
// searched before it is parsed. The audio tests also hold the JSON against what the accessors of
// the same result give.
std::vector<std::string> keysOf(const Json &object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

TEST(Json, ReadFileHasEveryMemberInOrder) {
    Id3v1Fields fields;
    fields.title = "Title";
    fields.genre = 12;
    const Bytes file = mpegAudio(1) + id3v1(fields);
    // Without the reader's own summary asked for, there is no "raw" member.
    mp3s::Result plain = readBytes(file);
    // The expected list holds just the names, so a member whose value is null still counts as
    // present.
    EXPECT_EQ(keysOf(Json::parse(std::string(plain.json("a.mp3")))),
              (std::vector<std::string>{"file", "ok", "status", "tags", "values", "binary", "codePage", "encoding", "audio",
                                        "tagTypes", "pictures", "chapters",
                                        "warnings"}));
    mp3s::Result result = readBytes(file, withRaw());
    const Json object = Json::parse(std::string(result.json("a.mp3")));
    EXPECT_EQ(keysOf(object), (std::vector<std::string>{"file", "ok", "status", "tags", "values", "binary", "codePage",
                                                        "encoding", "audio", "tagTypes", "pictures", "chapters", "raw", "warnings"}));
    // Equality of two `ordered_json` objects depends on member order too, so "title" has to come
    // before "genre". The genre byte 12 set above comes out here as its name, "Other", while "raw"
    // keeps the number.
    EXPECT_EQ(object["tags"], (Json{{"title", "Title"}, {"genre", "Other"}}));
    EXPECT_EQ(object["raw"]["properties"][1], (Json{{"name", "Genre"}, {"type", 2}, {"value", 12}}));
    EXPECT_EQ(object["encoding"], nullptr);
    EXPECT_EQ(Json::parse(std::string(result.json()))["file"], nullptr);
}

TEST(Json, FailureHasAnErrorAndNoRaw) {
    // The raw summary is asked for on purpose: after a failure the member stays in its place but
    // is null, and "error" appears between "status" and "tags".
    mp3s::Result result = readBytes(bytesOf("plain text, not audio"), withRaw());
    const Json object = Json::parse(std::string(result.json("t.mp3")));
    EXPECT_EQ(keysOf(object), (std::vector<std::string>{"file", "ok", "status", "error", "tags",
                                                        "values", "binary", "codePage", "encoding", "audio",
                                        "tagTypes", "pictures", "chapters",
                                                        "raw", "warnings"}));
    EXPECT_EQ(object["status"], "not_mp3");
    EXPECT_EQ(object["raw"], nullptr);
}

TEST(Json, NamesThatAreNotUtf8AddTheirBytes) {
    mp3s::Result result = readBytes(mpegAudio(1));
    // 0xFF never occurs in UTF-8, and 0xC3 starts a two-byte sequence that the "." after it cannot
    // finish, so the name has two separate bad bytes. The newline and the quote are valid but need
    // escaping in JSON.
    const std::string name = "a\xFF\xC3.mp3\n\"";
    const Json object = Json::parse(std::string(result.json(name)));
    // Each bad byte becomes its own U+FFFD (EF BF BD), which loses the original bytes. "fileBytes"
    // keeps all nine of them in hex: 61 for "a", then ff, c3, and 2e 6d 70 33 0a 22 for the rest.
    EXPECT_EQ(object["file"], "a\xEF\xBF\xBD\xEF\xBF\xBD.mp3\n\"");
    EXPECT_EQ(object["fileBytes"], "61ffc32e6d70330a22");
    // A name that is valid UTF-8 can be rebuilt from "file" alone, so the extra member must be
    // absent, not null.
    EXPECT_FALSE(Json::parse(std::string(result.json("plain.mp3"))).contains("fileBytes"));
}

TEST(Json, ControlCharactersInTextsAreEscaped) {
    mp3s::Result result =
        readBytes(Id3v2Builder(4).frame("TIT2", textBody(3, "a\tb\x01" "c\"\\")).build() + mpegAudio(1));
    const std::string text(result.json("x"));
    EXPECT_NE(text.find(R"("title":"a\tb\u0001c\"\\")"), std::string::npos) << text;
    EXPECT_EQ(Json::parse(text)["tags"]["title"], "a\tb\x01" "c\"\\");
}

}  // namespace

namespace {

TEST(Json, ManyPathsInOneCallGiveTheObjectsOfEachInTurn) {
    mp3e2e::ScratchFolder scratch;
    const std::string titled =
        scratch.write("titled.mp3", Id3v2Builder(3).frame("TIT2", latin1Body("First")).build() + mpegAudio(2));
    const std::string missing = scratch.path() + "/missing.mp3";
    // The missing path stands between two good ones, and the good one is repeated, so a failure
    // must neither stop the call nor drop or merge a later entry.
    const char *paths[] = {titled.c_str(), missing.c_str(), titled.c_str()};
    size_t length = 0;
    char *text = mp3sJsonOfPaths(paths, 3, nullptr, &length);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(length, std::strlen(text));
    // The call returns objects separated by commas without brackets, so they are added here to
    // make an array.
    const Json array = Json::parse("[" + std::string(text, length) + "]");
    mp3sFreeText(text);
    ASSERT_EQ(array.size(), 3u);
    for (size_t index = 0; index < 3; ++index) {
        Mp3sResult *alone = mp3sReadPath(paths[index], nullptr);
        // Parsing copies what it needs from the text, so the result can be freed right after the
        // comparison.
        EXPECT_EQ(array[index], Json::parse(mp3sJson(alone, paths[index], std::strlen(paths[index]))));
        mp3sFree(alone);
    }
    EXPECT_EQ(array[1]["status"], "io_error");
    // No paths: an empty text, which makes an empty array.
    text = mp3sJsonOfPaths(nullptr, 0, nullptr, &length);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(length, 0u);
    mp3sFreeText(text);
    mp3sFreeText(nullptr);
}

}  // namespace

namespace {

TEST(Json, AudioIsNullWithoutAFrameAndSaysWhatTheAccessorsSay) {
    EXPECT_EQ(Json::parse(std::string(readBytes(id3v1(sampleId3v1())).json()))["audio"], nullptr);
    FrameCountFields fields;
    fields.frames = 300;
    // The byte count takes in the Xing frame as well as the 300 frames after it: 301 × 417 =
    // 125,517.
    fields.bytes = 301 * 417;
    fields.encoder = "LAME3.99r";
    fields.encoderDelay = 576;
    fields.encoderPadding = 1152;
    const MpegFrameShape frame;
    mp3s::Result result = readBytes(Id3v2Builder(4).frame("TIT2", textBody(3, "T")).build() +
                                    xingFrame(frame, fields) + mpegFrames(frame, 300));
    const auto audio = result.audio();
    ASSERT_TRUE(audio);
    const Json object = Json::parse(std::string(result.json()))["audio"];
    // The JSON rounds times to milliseconds, so the accessor's duration is rounded the same way
    // first. Settings, lowpass and ReplayGain are not set in the fields above and must appear as
    // null, not be left out.
    EXPECT_EQ(object, (Json{{"duration", std::round(audio->duration * 1000) / 1000},
                            {"bitrate", *audio->bitrate},
                            {"sample_rate", 44100},
                            {"channels", 2},
                            {"channel_mode", "joint_stereo"},
                            {"mpeg_version", "1"},
                            {"layer", 3},
                            {"vbr", true},
                            {"frames", 300},
                            {"encoder", "LAME3.99r"},
                            {"encoder_delay", 576},
                            {"encoder_padding", 1152},
                            {"duration_from", "xing+lame"},
                            {"audio_offset", audio->audioOffset},
                            {"stream_duration", 7.837},
                            {"encoder_settings", nullptr},
                            {"lowpass", nullptr},
                            {"replaygain_track_gain", nullptr},
                            {"replaygain_track_peak", nullptr}}));
    // (300 × 1152 − 576 − 1152) ÷ 44100 = 7.7975..., and the frames' own 300 × 1152 ÷ 44100 = 7.8367...
    EXPECT_EQ(object["duration"], 7.798);
}

// The LAME extension's facts of the encoder's run, as the JSON and the wrapper give them.
TEST(Json, TheLameExtensionsSettingsLowpassAndReplayGain) {
    StreamPlan plan;
    plan.kbps = {128, 160, 192};
    plan.frames = 60;
    plan.lame.encoder = "LAME3.100";
    plan.lame.vbrMethod = 4;
    plan.lame.preset = 480;
    plan.lame.lowpass = 185;
    // The top seven bits hold the kind of gain, its origin and the sign; the low nine hold tenths
    // of a decibel. 0x2E1C has the sign bit (0x200) set and 0x01C = 28 below it, which gives −2.8.
    plan.lame.trackGain = 0x2E1C;
    // The peak is fixed point with 23 fraction bits: 3 × 2^21 ÷ 2^23 = 0.75. The lowpass above is
    // in steps of 100 Hz, so 185 gives 18500.
    plan.lame.peak = 3 << 21;
    mp3s::Result result = readBytes(encodedStream(plan));
    const Json object = Json::parse(std::string(result.json()))["audio"];
    EXPECT_EQ(object["encoder_settings"], "-V 2");
    EXPECT_EQ(object["lowpass"], 18500);
    EXPECT_EQ(object["replaygain_track_gain"], -2.8);
    EXPECT_EQ(object["replaygain_track_peak"], 0.75);
    const auto audio = result.audio();
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->encoderSettings, std::optional<std::string_view>("-V 2"));
    EXPECT_EQ(audio->lowpass, std::optional<uint32_t>(18500));
    // This is an exact comparison of doubles, so the value must be the one nearest to −2.8.
    // Dividing −28 by 10 gives it, while multiplying by 0.1 would be off in the last digit.
    EXPECT_EQ(audio->trackGain, std::optional<double>(-2.8));
    EXPECT_EQ(audio->trackPeak, std::optional<double>(0.75));
    // Unlike the JSON number, the accessor's value is not rounded to milliseconds.
    EXPECT_DOUBLE_EQ(audio->streamDuration, 60 * 1152 / 44100.0);
}

}  // namespace
