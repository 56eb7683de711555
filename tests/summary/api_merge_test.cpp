// api_merge_test.cpp -- each common key from its frame, ID3v1 filling the gaps, and the order.
#include <gtest/gtest.h>

#include <functional>

#include "api_support.hpp"

using namespace mp3test;
using namespace mp3stest;

namespace {

struct KeyCase {
    const char *key;
    std::function<Id3v2Builder &(Id3v2Builder &)> frames;
    const char *value;
};

void PrintTo(const KeyCase &c, std::ostream *out) { *out << c.key; }

const KeyCase kKeys[] = {
    {"title", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("TIT2", latin1Body("T")); }, "T"},
    {"artist", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("TPE1", latin1Body("A")); }, "A"},
    {"album", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("TALB", latin1Body("Al")); }, "Al"},
    {"album_artist", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("TPE2", latin1Body("Band")); }, "Band"},
    {"composer", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("TCOM", latin1Body("C")); }, "C"},
    {"genre", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("TCON", latin1Body("Jazz")); }, "Jazz"},
    {"date", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("TDRC", latin1Body("2001-02")); }, "2001-02"},
    {"track", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("TRCK", latin1Body("3/12")); }, "3/12"},
    {"disc", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("TPOS", latin1Body("1/2")); }, "1/2"},
    {"comment", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("COMM", commentBody(0, "eng", "", "Nice")); }, "Nice"},
    {"lyrics", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("USLT", commentBody(0, "eng", "", "La la")); }, "La la"},
    {"publisher", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("TPUB", latin1Body("P")); }, "P"},
    {"copyright", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("TCOP", latin1Body("(c)")); }, "(c)"},
    {"encoded_by", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("TENC", latin1Body("E")); }, "E"},
    {"language", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("TLAN", latin1Body("rus")); }, "rus"},
    {"bpm", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("TBPM", latin1Body("120")); }, "120"},
    {"TXXX:MOOD", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("TXXX", userTextBody(3, "MOOD", "calm")); }, "calm"},
    {"WXXX:shop", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("WXXX", userUrlBody(0, "shop", "http://a.example")); }, "http://a.example"},
    // Other properties keep their description, trailing spaces and tabs trimmed.
    {"Subtitle/Description refinement", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("TIT3", latin1Body("S")); }, "S"},
    {"Conductor/performer refinement", [](Id3v2Builder &t) -> Id3v2Builder & { return t.frame("TPE3", latin1Body("K")); }, "K"},
};

class Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Keys, EachFrameGivesItsKey) {
    for (uint8_t version : {3, 4}) {
        SCOPED_TRACE(int(version));
        Id3v2Builder tag(version);
        GetParam().frames(tag);
        mp3s::Result result = readBytes(tag.build() + mpegAudio(2));
        ASSERT_EQ(result.status(), MP3S_OK);
        EXPECT_EQ(tagOf(result, GetParam().key), GetParam().value);
        ASSERT_EQ(result.tagCount(), 1u) << result.json();
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, Keys, ::testing::ValuesIn(kKeys), [](const auto &info) {
    std::string name;
    for (char c : std::string(info.param.key)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(Keys, Id3v22FramesGiveTheSameKeys) {
    mp3s::Result result = readBytes(Id3v2Builder(2)
                                        .frame("TT2", latin1Body("Old"))
                                        .frame("TP1", latin1Body("Tagger"))
                                        .frame("TYE", latin1Body("1998"))
                                        .build() +
                                    mpegAudio(2));
    EXPECT_EQ(tagOf(result, "title"), "Old");
    EXPECT_EQ(tagOf(result, "artist"), "Tagger");
    EXPECT_EQ(tagOf(result, "date"), "1998");
}

TEST(Keys, StableOrderCommonKeysThenUserKeysThenTheRest) {
    mp3s::Result result = readBytes(Id3v2Builder(4)
                                        .frame("TIT3", latin1Body("sub"))
                                        .frame("TXXX", userTextBody(3, "B", "2"))
                                        .frame("TBPM", latin1Body("99"))
                                        .frame("TXXX", userTextBody(3, "A", "1"))
                                        .frame("TPE1", latin1Body("artist"))
                                        .frame("TIT2", latin1Body("title"))
                                        .build() +
                                    mpegAudio(2));
    std::vector<std::string> keys;
    for (size_t index = 0; index < result.tagCount(); ++index) keys.emplace_back(result.tagKey(index).value());
    EXPECT_EQ(keys, (std::vector<std::string>{"title", "artist", "bpm", "TXXX:B", "TXXX:A",
                                              "Subtitle/Description refinement"}));
}

TEST(Genre, ReferencesResolveToNames) {
    const struct {
        const char *stored;
        const char *shown;
    } cases[] = {
        {"(17)", "Rock"},       {"17", "Rock"},          {"(17)Text", "Text"},   {"(RX)", "Remix"},
        {"(CR)", "Cover"},      {"(0)(12)", "Blues, Other"}, {"Synthwave", "Synthwave"},
        {"(255)", "(255)"},     {"300", "300"},          {"((Paren)", "(Paren)"}, {"(17", "(17"},
        {"17/Pop", "Rock/Pop"}, {"(17)/(RX)", "Rock/Remix"}, {"Pop/Funk", "Pop/Funk"}, {"/17/", "/Rock/"},
        // Three digits are a reference; four are not, even with a known number inside.
        {"(144)", "Thrash Metal"}, {"144", "Thrash Metal"}, {"(0144)", "(0144)"}, {"0017", "0017"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        mp3s::Result result = readBytes(Id3v2Builder(3).frame("TCON", latin1Body(c.stored)).build() + mpegAudio(1));
        EXPECT_EQ(tagOf(result, "genre"), c.shown);
    }
}

// The sample trailer, with a year that no ID3v2 date below uses.
Id3v1Fields fullTrailer() {
    Id3v1Fields fields = sampleId3v1();
    fields.year = "1987";
    return fields;
}

TEST(Merge, Id3v2WinsFieldByFieldAndId3v1FillsTheGaps) {
    const std::string longTitle(70, 'L');
    mp3s::Result result = readBytes(Id3v2Builder(3)
                                        .frame("TIT2", latin1Body(longTitle))
                                        .frame("TALB", latin1Body("Tag Album"))
                                        .frame("TRCK", latin1Body("4/10"))
                                        .build() +
                                    mpegAudio(2) + id3v1(fullTrailer()),
                                withRaw());
    EXPECT_EQ(tagOf(result, "title"), longTitle);
    EXPECT_EQ(tagOf(result, "album"), "Tag Album");
    EXPECT_EQ(tagOf(result, "track"), "4/10");
    EXPECT_EQ(tagOf(result, "artist"), fullTrailer().artist);
    EXPECT_EQ(tagOf(result, "comment"), fullTrailer().comment);
    EXPECT_EQ(tagOf(result, "date"), "1987");
    EXPECT_EQ(tagOf(result, "genre"), "Rock");
    // The raw summary is the reader's: the trailer's title, its two properties first.
    EXPECT_EQ(result.rawTitle(), fullTrailer().title);
    ASSERT_GE(result.rawPropertyCount(), 3u);
    EXPECT_EQ(result.rawPropertyName(0), std::string_view("Album"));
    EXPECT_EQ(result.rawPropertyType(1), 2);
    EXPECT_EQ(result.rawPropertyNumber(1), fullTrailer().genre);
}

TEST(Merge, Id3v1AloneGivesItsYearTrackAndGenreName) {
    mp3s::Result result = readBytes(mpegAudio(2) + id3v1(fullTrailer()));
    EXPECT_EQ(tagOf(result, "date"), "1987");
    EXPECT_EQ(tagOf(result, "track"), std::to_string(fullTrailer().track));
    EXPECT_EQ(tagOf(result, "genre"), "Rock");
    Id3v1Fields noGenre = fullTrailer();
    noGenre.genre = 255;
    noGenre.track = -1;
    noGenre.comment = std::string(30, 'c');
    mp3s::Result plain = readBytes(mpegAudio(2) + id3v1(noGenre));
    EXPECT_EQ(tagOf(plain, "genre"), "(absent)");
    EXPECT_EQ(tagOf(plain, "track"), "(absent)");
    EXPECT_EQ(tagOf(plain, "comment"), std::string(30, 'c'));
}

// An ID3v1.1 comment fills its 28 bytes: the zero after them marks the track, not a shorter comment.
TEST(Merge, Id3v11CommentOfAllTwentyEightBytesKeepsThemAndItsTrack) {
    Id3v1Fields full = fullTrailer();
    full.comment = "twenty-eight bytes, all kept";
    ASSERT_EQ(full.comment.size(), 28u);
    full.track = 9;
    mp3s::Result result = readBytes(mpegAudio(2) + id3v1(full));
    EXPECT_EQ(tagOf(result, "comment"), full.comment);
    EXPECT_EQ(tagOf(result, "track"), "9");
}

TEST(Merge, DateTakesTdrcBeforeTyerWhateverTheirOrder) {
    mp3s::Result result = readBytes(Id3v2Builder(3)
                                        .frame("TYER", latin1Body("1999"))
                                        .frame("TDRC", latin1Body("2004-05-06"))
                                        .build() +
                                    mpegAudio(1) + id3v1(fullTrailer()));
    EXPECT_EQ(tagOf(result, "date"), "2004-05-06");
    mp3s::Result yearOnly = readBytes(Id3v2Builder(3).frame("TYER", latin1Body("1999")).build() +
                                      mpegAudio(1) + id3v1(fullTrailer()));
    EXPECT_EQ(tagOf(yearOnly, "date"), "1999");
}

TEST(Merge, EmptyId3v2FieldsAndPaddedId3v1FieldsLeaveNoEmptyKeys) {
    Id3v1Fields padded;
    padded.title = "Padded     ";
    padded.artist = "          ";
    mp3s::Result result = readBytes(Id3v2Builder(3).frame("TIT2", latin1Body("")).build() + mpegAudio(1) +
                                    id3v1(padded));
    EXPECT_EQ(tagOf(result, "title"), "Padded");
    EXPECT_EQ(tagOf(result, "artist"), "(absent)");
}

}  // namespace
