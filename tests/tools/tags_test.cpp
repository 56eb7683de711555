// tags_test.cpp -- the tool over files real taggers write: both tags, damaged tags, a bound on
// the tag size, names that are not UTF-8.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "scratch_folder.hpp"
#include "tag_builder.hpp"
#include "tool_run.hpp"

using namespace mp3test;
using namespace mp3e2e;
using Json = nlohmann::ordered_json;

namespace {

// 70 characters, against the 30 bytes an ID3v1 title field can hold.
const std::string kLongTitle =
    "A Title Of Seventy Characters That No ID3v1 Trailer Could Ever Hold Ok";

// The title is in both tags, cut to 30 bytes in the trailer, while artist, year, track and genre
// are in the trailer alone. A full title in the output therefore came from ID3v2, and the other
// fields from ID3v1.
Bytes bothTags() {
    Id3v1Fields fields;
    fields.title = kLongTitle.substr(0, 30);
    fields.artist = "Trailer Artist";
    fields.year = "1999";
    fields.track = 7;
    fields.genre = 17;
    return Id3v2Builder(3).frame("TIT2", latin1Body(kLongTitle)).build() + mpegAudio(4) + id3v1(fields);
}

TEST(Tags, BothTagsShowTheFullId3v2TitleAndFillTheRestFromId3v1) {
    ScratchFolder scratch;
    const std::string path = scratch.write("both.mp3", bothTags());
    const ToolRun human = runTool({path}, scratch.path());
    ASSERT_EQ(human.exitCode, 0) << human.err;
    // The whole output is compared, so order and alignment count too. Values start one space after
    // the longest label: "Artist:" takes 7 characters, so the shorter "Title:" is followed by two
    // spaces.
    EXPECT_EQ(linesOf(human.out), (std::vector<std::string>{
                                      path,
                                      "  Title:  " + kLongTitle,
                                      "  Artist: Trailer Artist",
                                      "  Genre:  Rock",
                                      "  Date:   1999",
                                      "  Track:  7",
                                      "  Audio:  0:00.1, 128 kb/s, 44.1 kHz, stereo, MPEG-1 Layer III",
                                  }));
    // One run gives both views of the same file: "tags" holds the merged values, "raw" what the
    // reader itself reports. The 30th character of the long title is a space, so the raw title is
    // expected to keep that trailing space.
    const ToolRun json = runTool({"--json", "--raw", path}, scratch.path());
    const Json object = Json::parse(json.out);
    EXPECT_EQ(object["tags"]["title"], kLongTitle);
    // The reader's own view keeps the trailer's title.
    EXPECT_EQ(object["raw"]["title"], kLongTitle.substr(0, 30));
}

TEST(Tags, TruncatedTagIsAWarningAndWhatRemainsStillShows) {
    ScratchFolder scratch;
    Id3v1Fields fields;
    fields.artist = "Still Here";
    // The header claims 100000 bytes, far more than the file has, so by its own count the tag
    // would swallow the audio and the trailer as well. The title frame is complete, and the
    // trailer must still be found.
    const Bytes tag = Id3v2Builder(4).frame("TIT2", latin1Body("Lost")).statedSize(100000).build();
    const std::string path = scratch.write("cut.mp3", tag + mpegAudio(2) + id3v1(fields));
    const ToolRun run = runTool({path}, scratch.path());
    EXPECT_EQ(run.exitCode, 0);
    // An exact match, so a second message on stderr would fail the test. The JSON carries the same
    // warning without the program name and path.
    EXPECT_EQ(run.err, "mp3summary: " + path + ": warning: the ID3v2 tag is truncated\n");
    // The frames before the cut, and the trailer.
    EXPECT_NE(run.out.find("  Title:  Lost\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  Artist: Still Here\n"), std::string::npos) << run.out;
    const ToolRun json = runTool({"--json", path}, scratch.path());
    EXPECT_EQ(json.exitCode, 0);
    const Json object = Json::parse(json.out);
    EXPECT_EQ(object["status"], "ok");
    EXPECT_EQ(object["warnings"], Json::array({"the ID3v2 tag is truncated"}));
}

TEST(Tags, MaxTagSizeTurnsALargerTagIntoTooLarge) {
    ScratchFolder scratch;
    // The padding alone takes the tag past the first limit of 4096 bytes but leaves it well below
    // the second of 65536, so the same file is refused and then accepted. The two runs also cover
    // both ways to write the option, with a space and with an equals sign.
    const Bytes tag = Id3v2Builder(3).frame("TIT2", latin1Body("Big")).padding(5000).build();
    const std::string path = scratch.write("big.mp3", tag + mpegAudio(2));
    const ToolRun small = runTool({"--max-tag-size", "4096", "--json", path}, scratch.path());
    EXPECT_EQ(small.exitCode, 1);
    // A refused file still gets its JSON object on stdout, alongside the message on stderr.
    const Json object = Json::parse(small.out);
    EXPECT_EQ(object["status"], "too_large");
    EXPECT_EQ(object["ok"], false);
    EXPECT_NE(small.err.find("mp3summary: " + path + ": the ID3v2 tag claims"), std::string::npos)
        << small.err;
    const ToolRun enough = runTool({"--max-tag-size=65536", path}, scratch.path());
    EXPECT_EQ(enough.exitCode, 0) << enough.err;
    EXPECT_NE(enough.out.find("  Title: Big\n"), std::string::npos) << enough.out;
}

TEST(Tags, NameThatIsNotUtf8KeepsItsBytesInJson) {
    ScratchFolder scratch;
    const std::string path = scratch.write("caf\xE9.mp3", bothTags());
    const ToolRun run = runTool({"--json", path}, scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json object = Json::parse(run.out);
    std::string hex;
    // The expected hex covers the full path, not just the file name. The bytes must be unsigned:
    // 0xE9 gives the digits 14 and 9, "e9", where a signed char would be negative and index before
    // the table.
    for (unsigned char byte : path) {
        static const char kDigits[] = "0123456789abcdef";
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    EXPECT_EQ(object["fileBytes"], hex);
    // The last 5 bytes of the path are E9 and ".mp3". They are cut off and put back with U+FFFD
    // (EF BF BD) in place of the byte that is not UTF-8.
    EXPECT_EQ(object["file"], path.substr(0, path.size() - 5) + "\xEF\xBF\xBD.mp3");
}

// Short labels for every key, described keys by their description; values one by one and the
// binary frames in the JSON.
TEST(Tags, EveryKeyHasAShortLabelAndTheJsonHasValuesAndBinaryFrames) {
    ScratchFolder scratch;
    const Bytes tag = Id3v2Builder(4)
                          .frame("TIT2", textBody(3, "Song"))
                          .frame("TPE1", textBody(3, std::string("Beta\0Gamma", 10)))
                          .frame("TPE2", textBody(3, "Band"))
                          .frame("TSSE", textBody(3, "LAME"))
                          .frame("COMM", commentBody(0, "eng", "Songs-DB_Custom1", "custom"))
                          .frame("COMM", commentBody(0, "eng", "", "plain"))
                          .frame("TXXX", userTextBody(3, "MOOD", "calm"))
                          .frame("PRIV", bytesOf("WM/Owner") + Bytes{0} + Bytes(6, 1))
                          .build();
    const std::string path = scratch.write("labels.mp3", tag + mpegAudio(2));
    const ToolRun human = runTool({path}, scratch.path());
    ASSERT_EQ(human.exitCode, 0) << human.err;
    // Lines do not follow the frame order: the plain comment moves ahead of the encoder settings,
    // and described keys come last. The longest label, "Comment (Songs-DB_Custom1):", has 27
    // characters and sets the column for all. The PRIV frame gets no line here.
    EXPECT_EQ(linesOf(human.out), (std::vector<std::string>{
                                      path,
                                      "  Title:                      Song",
                                      "  Artist:                     Beta/Gamma",
                                      "  Album artist:               Band",
                                      "  Comment:                    plain",
                                      "  Encoder settings:           LAME",
                                      "  Comment (Songs-DB_Custom1): custom",
                                      "  Text (MOOD):                calm",
                                      "  Audio:                      0:00.1, 128 kb/s, 44.1 kHz, stereo, MPEG-1 Layer III",
                                  }));
    const ToolRun json = runTool({"--json", path}, scratch.path());
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const Json object = Json::parse(json.out);
    EXPECT_EQ(object["tags"]["artist"], "Beta/Gamma");
    // Equality is on the whole object, so a key with a single value, such as the title, must not
    // be listed.
    EXPECT_EQ(object["values"], Json::parse(R"({"artist":["Beta","Gamma"]})"));
    // The size counts the whole frame body: 8 bytes of owner, its closing NUL and 6 bytes of data
    // make 15. With ordered_json the order of the members matters in the comparison as well.
    EXPECT_EQ(object["binary"], Json::parse(R"([{"id":"PRIV","owner":"WM/Owner","bytes":15}])"));
}

}  // namespace
