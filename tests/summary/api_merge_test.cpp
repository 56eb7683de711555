// api_merge_test.cpp -- each key of the key table from its frames, ID3v1 filling the gaps, and the order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>

#include "tags/common_keys.hpp"

#include "api_support.hpp"

using namespace mp3test;
using namespace mp3stest;

namespace {

using Frames = std::function<void(Id3v2Builder &)>;

// The lambda copies the body but only the pointer to the identifier, so the identifier must
// outlive the returned function. The string literals passed here do.
Frames frame(const char *identifier, const Bytes &body) {
    return [=](Id3v2Builder &tag) { tag.frame(identifier, body); };
}
// The value is a std::string rather than a C string so that lists holding zero bytes reach the
// frame whole, as the TIPL and TMCL cases need.
Frames text(const char *identifier, const std::string &value) {
    return frame(identifier, latin1Body(value));
}
// A TXXX frame carries its own description, and that description decides the key. Cases built here
// differ only in the description, while the identifier stays the same.
Frames userText(const std::string &description, const std::string &value) {
    return frame("TXXX", userTextBody(0, description, value));
}
// The frames go into the tag in argument order. Calls nest to give more than two: the TIME case
// wraps TYER and TDAT in one call and adds TIME in another.
Frames both(Frames first, Frames second) {
    return [=](Id3v2Builder &tag) {
        first(tag);
        second(tag);
    };
}

// POPM: e-mail address, rating, a four-byte counter.
Bytes popularimeter(const std::string &email, uint8_t rating, uint32_t count) {
    // The zero byte ends the address, which has no length of its own, and the rating follows it
    // directly. With rating 196 and count 3 the tail is 0, 196, 0, 0, 0, 3.
    return bytesOf(email) + Bytes{0, rating} + bigEndianBytes(count, 4);
}

// One row of the key table: the frames that give the key through that row, the value, and the
// number of keys the frames give in all.
struct KeyCase {
    const char *key;
    // Must be spelled as in the key table: the completeness test below pairs it with the key, and
    // the test name is built from both.
    const char *frame;
    Frames frames;
    const char *value;
    // Counts every key of the result, not only the one looked up. TRCK "3/012" gives both track
    // and track_total, so its cases state 2; a case that leaves this out expects its key to stand
    // alone.
    size_t keys = 1;
};

// GoogleTest finds this through the type's namespace and uses it when it prints a parameter.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const KeyCase &c, std::ostream *out) { *out << c.key << " from " << c.frame; }

// Has to stay above kKeys: both are initialized at run time in the order they stand, and the UFID
// case reads this string while the array is built.
const std::string kMusicBrainz = "http://musicbrainz.org";

// Adding a row to the key table means adding a case here, or the completeness test fails. TDAT
// holds day then month, so "0105" with year 2019 gives 2019-05-01, and TIME "1230" adds T12:30.
// TDRL alone fills date as well as release_date, hence 2 keys, but leaves date to TDRC when both
// are there. Literals with zero bytes inside need their exact length: "producer", "Pat", "mix" and
// "Lee" are 17 letters plus 3 zeros, so 20.
const KeyCase kKeys[] = {
    {"title", "TIT2", text("TIT2", "T"), "T"},
    {"subtitle", "TIT3", text("TIT3", "S"), "S"},
    {"grouping", "TIT1", text("TIT1", "G"), "G"},
    {"grouping", "GRP1", text("GRP1", "G1"), "G1"},
    {"artist", "TPE1", text("TPE1", "A"), "A"},
    {"album_artist", "TPE2", text("TPE2", "Band"), "Band"},
    {"conductor", "TPE3", text("TPE3", "K"), "K"},
    {"remixer", "TPE4", text("TPE4", "R"), "R"},
    {"composer", "TCOM", text("TCOM", "C"), "C"},
    {"lyricist", "TEXT", text("TEXT", "L"), "L"},
    {"original_artist", "TOPE", text("TOPE", "OA"), "OA"},
    {"original_lyricist", "TOLY", text("TOLY", "OL"), "OL"},
    {"album", "TALB", text("TALB", "Al"), "Al"},
    {"original_album", "TOAL", text("TOAL", "OAl"), "OAl"},
    {"genre", "TCON", text("TCON", "Jazz"), "Jazz"},
    {"date", "TDRC", text("TDRC", "2001-02"), "2001-02"},
    {"date", "TYER", text("TYER", "1999"), "1999"},
    {"date", "TDAT", both(text("TYER", "2019"), text("TDAT", "0105")), "2019-05-01"},
    {"date", "TIME",
     both(both(text("TYER", "2019"), text("TDAT", "0105")), text("TIME", "1230")),
     "2019-05-01T12:30"},
    {"date", "TDRL", text("TDRL", "2018-11-30"), "2018-11-30", 2},
    {"original_date", "TDOR", text("TDOR", "1970"), "1970"},
    {"original_date", "TORY", text("TORY", "1971"), "1971"},
    {"release_date", "TDRL", both(text("TDRC", "2017"), text("TDRL", "2018")), "2018", 2},
    {"track", "TRCK", text("TRCK", "03/12"), "3", 2},
    {"track_total", "TRCK", text("TRCK", "3/012"), "12", 2},
    {"disc", "TPOS", text("TPOS", "1/2"), "1", 2},
    {"disc_total", "TPOS", text("TPOS", "1/2"), "2", 2},
    {"comment", "COMM", frame("COMM", commentBody(0, "eng", "", "Nice")), "Nice"},
    {"comment", "TXXX", userText("comment", "From ffmpeg"), "From ffmpeg"},
    {"lyrics", "USLT", frame("USLT", commentBody(0, "eng", "", "La la")), "La la"},
    {"publisher", "TPUB", text("TPUB", "P"), "P"},
    {"copyright", "TCOP", text("TCOP", "(c)"), "(c)"},
    {"encoded_by", "TENC", text("TENC", "E"), "E"},
    {"encoder_settings", "TSSE", text("TSSE", "LAME 3.100"), "LAME 3.100"},
    {"language", "TLAN", text("TLAN", "rus"), "rus"},
    {"bpm", "TBPM", text("TBPM", "120"), "120"},
    {"isrc", "TSRC", text("TSRC", "USRC17607839"), "USRC17607839"},
    {"media", "TMED", text("TMED", "CD"), "CD"},
    {"mood", "TMOO", text("TMOO", "calm"), "calm"},
    {"initial_key", "TKEY", text("TKEY", "Am"), "Am"},
    {"length", "TLEN", text("TLEN", "215000"), "215000"},
    {"compilation", "TCMP", text("TCMP", "1"), "1"},
    // As ffmpeg writes them: TXXX names in ID3v2.3, TXXX TCMP in ID3v2.4.
    {"compilation", "TXXX", userText("compilation", "1"), "1"},
    {"compilation", "TXXX", userText("TCMP", "1"), "1"},
    {"title_sort", "TSOT", text("TSOT", "Title, The"), "Title, The"},
    {"artist_sort", "TSOP", text("TSOP", "Band, The"), "Band, The"},
    {"artist_sort", "TXXX", userText("Artist-Sort", "Band, The"), "Band, The"},
    {"album_sort", "TSOA", text("TSOA", "Album, The"), "Album, The"},
    {"album_sort", "TXXX", userText("album-sort", "Album, The"), "Album, The"},
    {"album_artist_sort", "TSO2", text("TSO2", "Artists, Various"), "Artists, Various"},
    {"composer_sort", "TSOC", text("TSOC", "Bach, J. S."), "Bach, J. S."},
    {"rating", "POPM", frame("POPM", popularimeter("someone@example.org", 196, 3)), "196", 2},
    {"play_count", "POPM", frame("POPM", popularimeter("someone@example.org", 196, 3)), "3", 2},
    {"play_count", "PCNT", frame("PCNT", bigEndianBytes(7, 4)), "7"},
    {"musicbrainz_trackid", "UFID",
     frame("UFID", bytesOf(kMusicBrainz) + Bytes{0} + bytesOf("0a9b8c7d-1111-2222-3333-444455556666")),
     "0a9b8c7d-1111-2222-3333-444455556666"},
    {"musicbrainz_albumid", "TXXX", userText("MusicBrainz Album Id", "al-id"), "al-id"},
    {"musicbrainz_artistid", "TXXX", userText("MusicBrainz Artist Id", "ar-id"), "ar-id"},
    {"musicbrainz_albumartistid", "TXXX", userText("MUSICBRAINZ ALBUM ARTIST ID", "aa-id"), "aa-id"},
    {"musicbrainz_releasegroupid", "TXXX", userText("MusicBrainz Release Group Id", "rg-id"), "rg-id"},
    {"musicbrainz_releasetrackid", "TXXX", userText("musicbrainz release track id", "rt-id"), "rt-id"},
    {"musicbrainz_workid", "TXXX", userText("MusicBrainz Work Id", "w-id"), "w-id"},
    {"acoustid_id", "TXXX", userText("Acoustid Id", "ac-id"), "ac-id"},
    {"replaygain_track_gain", "TXXX", userText("replaygain_track_gain", "-6.50 dB"), "-6.50 dB"},
    {"replaygain_track_peak", "TXXX", userText("REPLAYGAIN_TRACK_PEAK", "0.988"), "0.988"},
    {"replaygain_album_gain", "TXXX", userText("REPLAYGAIN_ALBUM_GAIN", "-7.10 dB"), "-7.10 dB"},
    {"replaygain_album_peak", "TXXX", userText("Replaygain_Album_Peak", "0.999"), "0.999"},
    {"involved_people", "TIPL", text("TIPL", std::string("producer\0Pat\0mix\0Lee", 20)),
     "producer: Pat/mix: Lee"},
    {"involved_people", "IPLS", text("IPLS", std::string("engineer\0Sam", 12)), "engineer: Sam"},
    {"musicians", "TMCL", text("TMCL", std::string("guitar\0Ann", 10)), "guitar: Ann"},
    {"podcast", "PCST", frame("PCST", Bytes{0, 0, 0, 1}), "1"},
    {"podcast_description", "TDES", text("TDES", "About it"), "About it"},
    {"podcast_url", "WFED", text("WFED", "http://feed.example"), "http://feed.example"},
    {"podcast_id", "TGID", text("TGID", "guid-1"), "guid-1"},
    {"podcast_category", "TCAT", text("TCAT", "Talk"), "Talk"},
    {"podcast_keywords", "TKWD", text("TKWD", "one,two"), "one,two"},
    {"artist_url", "WOAR", frame("WOAR", bytesOf("http://artist.example")), "http://artist.example"},
    {"source_url", "WOAS", frame("WOAS", bytesOf("http://source.example")), "http://source.example"},
    {"file_url", "WOAF", frame("WOAF", bytesOf("http://file.example")), "http://file.example"},
    {"commercial_url", "WCOM", frame("WCOM", bytesOf("http://shop.example")), "http://shop.example"},
    {"copyright_url", "WCOP", frame("WCOP", bytesOf("http://c.example")), "http://c.example"},
    {"radio_url", "WORS", frame("WORS", bytesOf("http://radio.example")), "http://radio.example"},
    {"payment_url", "WPAY", frame("WPAY", bytesOf("http://pay.example")), "http://pay.example"},
    {"publisher_url", "WPUB", frame("WPUB", bytesOf("http://pub.example")), "http://pub.example"},
    // Keys that a frame names itself.
    {"TXXX:MOOD", "TXXX", frame("TXXX", userTextBody(3, "MOOD", "calm")), "calm"},
    {"WXXX:shop", "WXXX", frame("WXXX", userUrlBody(0, "shop", "http://a.example")), "http://a.example"},
    {"comment:Songs-DB_Custom1", "COMM",
     both(frame("COMM", commentBody(0, "eng", "", "Plain")),
          frame("COMM", commentBody(0, "eng", "Songs-DB_Custom1", "custom"))),
     "custom", 2},
    {"lyrics:verse", "USLT", frame("USLT", commentBody(0, "eng", "verse", "words")), "words"},
    {"TXYZ", "TXYZ", text("TXYZ", "unknown text"), "unknown text"},
    {"USER", "USER", frame("USER", bytesOf(std::string("\0engterms", 9))), "terms"},
};

// Serves only the parameterized test. The plain TEST(Keys, ...) cases below share the name but not
// this class, so they have no GetParam().
class Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Keys, EachFrameGivesItsKey) {
    // Each case must hold in both versions, so frames that belong to one of them, such as TYER or
    // TDRC, are expected to be understood in the other too.
    for (uint8_t version : {3, 4}) {
        // The cast makes the trace show a number; a uint8_t would be printed as a character.
        SCOPED_TRACE(int(version));
        Id3v2Builder tag(version);
        GetParam().frames(tag);
        mp3s::Result result = readBytes(tag.build() + mpegAudio(2));
        ASSERT_EQ(result.status(), MP3S_OK);
        EXPECT_EQ(tagOf(result, GetParam().key), GetParam().value);
        // Catches a frame that gives its key and also leaks a second one, which the lookup above
        // would miss. The JSON is printed so that the surplus key can be seen.
        EXPECT_EQ(result.tagCount(), GetParam().keys) << result.json();
        // Even frames whose bodies are not plain text, such as POPM, PCNT, UFID and PCST, must be
        // turned into keys and not be counted as binary.
        EXPECT_EQ(result.binaryFrameCount(), 0u) << result.json();
    }
}

// GoogleTest requires the names to be unique and made of plain characters, so this builds them
// from key and identifier. "TXXX:MOOD" from TXXX becomes TXXX_MOOD_TXXX.
INSTANTIATE_TEST_SUITE_P(Frames, Keys, ::testing::ValuesIn(kKeys), [](const auto &info) {
    std::string name;
    for (char c : std::string(info.param.key) + "_" + info.param.frame) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // may hold.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    // Two TXXX descriptions of one key: the second case is numbered.
    const size_t earlier = std::count_if(std::begin(kKeys), std::begin(kKeys) + info.index, [&](const KeyCase &c) {
        // Both sides are compared as text, since comparing two const char pointers would compare
        // addresses. The count covers the cases before this one, which works because ValuesIn
        // keeps the array's order, so info.index is the position in kKeys.
        return std::string(c.key) == info.param.key && std::string(c.frame) == info.param.frame;
    });
    // The first of a pair keeps the bare name and later ones count from 2: the two TXXX cases of
    // compilation become compilation_TXXX and compilation_TXXX_2.
    return earlier == 0 ? name : name + "_" + std::to_string(earlier + 1);
});

// The cases above stand row for row beside the key table: none is missing, none is extra
// among the keys the table names.
TEST(Keys, EveryRowOfTheKeyTableHasItsCase) {
    std::set<std::tuple<std::string, std::string, std::string>> unique;
    // A multiset, because dropping the description makes several TXXX rows of one key equal, and
    // their number matters in the last loop.
    std::multiset<std::pair<std::string, std::string>> rows;
    for (const mp3s_impl::CommonKey &row : mp3s_impl::kCommonKeys) {
        // A row without a description has a null pointer here, and building a std::string from
        // null is undefined.
        const std::string described = row.described != nullptr ? row.described : "";
        // The insertion fails when key, identifier and description all repeat an earlier row, so a
        // duplicated row is reported by name.
        EXPECT_TRUE(unique.emplace(row.key, row.frame, described).second) << row.key << " " << row.frame;
        rows.emplace(row.key, row.frame);
    }
    std::multiset<std::pair<std::string, std::string>> cases;
    for (const KeyCase &c : kKeys) {
        const std::pair<std::string, std::string> row(c.key, c.frame);
        // Keys such as "TXXX:MOOD" or "USER" come from the frame itself and are not in the table,
        // so they skip the next check. A case whose key is in the table may use only an identifier
        // that the table lists for it.
        const bool named = std::any_of(std::begin(mp3s_impl::kCommonKeys), std::end(mp3s_impl::kCommonKeys),
                                       [&](const mp3s_impl::CommonKey &key) { return row.first == key.key; });
        if (named) {
            EXPECT_GE(rows.count(row), 1u) << c.key << " " << c.frame;
        }
        cases.insert(row);
    }
    // A key that two rows of one identifier give (TXXX descriptions) has a case for each.
    for (const auto &row : rows) {
        // Equal counts are asked for, not mere presence: a second TXXX row for a key fails until
        // it has a second case, and a surplus case fails too.
        EXPECT_EQ(cases.count(row), rows.count(row)) << row.first << " " << row.second;
    }
}

// No key of the table is a description from the reader's frame table.
TEST(Keys, NoKeyIsAFrameDescription) {
    for (const mp3s_impl::CommonKey &row : mp3s_impl::kCommonKeys) {
        for (const char *letter = row.key; *letter != '\0'; ++letter) {
            // Allowing only lower-case letters and underscores keeps table keys apart from keys a
            // frame names itself, which hold capitals or a colon, as in "TXXX:MOOD" and
            // "comment:Songs-DB_Custom1".
            EXPECT_TRUE((*letter >= 'a' && *letter <= 'z') || *letter == '_') << row.key;
        }
    }
}

// Version 2.2 identifiers have three letters, so they need a mapping of their own to reach title,
// artist and date.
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

// The frames are written out of order on purpose. B stands before A in the tag and must stay
// there, which would fail if the named keys were sorted.
TEST(Keys, StableOrderTableKeysThenNamedKeysInTagOrder) {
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
    // value() throws on an empty optional, so an index below tagCount() that has no key fails the
    // test instead of adding a blank.
    for (size_t index = 0; index < result.tagCount(); ++index) keys.emplace_back(result.tagKey(index).value());
    EXPECT_EQ(keys, (std::vector<std::string>{"title", "subtitle", "artist", "bpm", "TXXX:B", "TXXX:A"}));
}

TEST(Genre, ReferencesResolveToNames) {
    using namespace std::string_literals;
    // A stored text equal to the name of its reference is dropped, so "(17)Rock" gives one Rock. A
    // bracketed number without a name gives no genre, while a bare 300 is kept as text. A doubled
    // bracket stands for a literal one, and an unclosed "(17" stays as it is.
    const struct {
        // The strings with zero bytes carry the s suffix, which keeps the full length; a plain
        // literal would end at the first zero.
        std::string stored;
        const char *shown;
    } cases[] = {
        {"(17)", "Rock"},       {"17", "Rock"},          {"(17)Text", "Rock/Text"}, {"(RX)", "Remix"},
        {"(CR)", "Cover"},      {"(0)(12)", "Blues/Other"}, {"Synthwave", "Synthwave"},
        {"(17)(6)", "Rock/Grunge"}, {"(17)Rock", "Rock"},
        // As mid3v2 stores it: the text names neither the reference it follows nor a new genre.
        {"(17)(6)Rock", "Rock/Grunge"},
        {"(255)", "(absent)"},  {"300", "300"},          {"((Paren)", "(Paren)"}, {"(17", "(17"},
        // Values separated by zero bytes are resolved one by one; "/" separates nothing.
        {"17\0Pop"s, "Rock/Pop"}, {"(17)\0(RX)"s, "Rock/Remix"}, {"Pop/Funk", "Pop/Funk"},
        // ID3v2.4's list gives the same as ID3v2.3's references.
        {"17\0RX\0CR\0Synthpop"s, "Rock/Remix/Cover/Synthpop"}, {"(17)(RX)(CR)Synthpop", "Rock/Remix/Cover/Synthpop"},
        {"17/Pop", "17/Pop"}, {"/17/", "/17/"},
        // Three digits are a reference; four are not, even with a known number inside.
        {"(144)", "Thrash Metal"}, {"144", "Thrash Metal"}, {"(0144)", "(0144)"}, {"0017", "0017"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // The tag is always version 2.3, so lists separated by zero bytes, the ID3v2.4 way, must
        // be understood there as well.
        mp3s::Result result = readBytes(Id3v2Builder(3).frame("TCON", latin1Body(c.stored)).build() + mpegAudio(1));
        EXPECT_EQ(tagOf(result, "genre"), c.shown);
    }
}

// The sample trailer, with a year that no ID3v2 date below uses.
Id3v1Fields fullTrailer() {
    Id3v1Fields fields = sampleId3v1();
    // Expecting 1987 then proves that a date came from the trailer and not from a frame.
    fields.year = "1987";
    return fields;
}

TEST(Merge, Id3v2WinsFieldByFieldAndId3v1FillsTheGaps) {
    // An ID3v1 title has room for 30 bytes, so 70 characters can only come back whole from the
    // ID3v2 frame.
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
    EXPECT_EQ(tagOf(result, "track"), "4");
    EXPECT_EQ(tagOf(result, "track_total"), "10");
    EXPECT_EQ(tagOf(result, "artist"), fullTrailer().artist);
    EXPECT_EQ(tagOf(result, "comment"), fullTrailer().comment);
    // The tag has no date or genre frame, so this and the next value show the trailer being used
    // key by key, even though the tag won the title.
    EXPECT_EQ(tagOf(result, "date"), "1987");
    EXPECT_EQ(tagOf(result, "genre"), "Rock");
    // The raw summary is the reader's: the trailer's title, its two properties first.
    EXPECT_EQ(result.rawTitle(), fullTrailer().title);
    // Stops the test before the indexed reads below if the summary is shorter than expected.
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
    // 255 has no genre name, so the key must be missing and not show a number.
    noGenre.genre = 255;
    noGenre.track = -1;
    // ID3v1.1 takes the last two of the comment's 30 bytes for a zero and the track, so a comment
    // this long can only survive whole when no track is stored.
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
    // Guards the literal: with one character fewer the comment would no longer fill the space
    // before the track marker, and the case would prove nothing.
    ASSERT_EQ(full.comment.size(), 28u);
    full.track = 9;
    mp3s::Result result = readBytes(mpegAudio(2) + id3v1(full));
    EXPECT_EQ(tagOf(result, "comment"), full.comment);
    EXPECT_EQ(tagOf(result, "track"), "9");
}

// TYER is written first, so a rule of "first frame wins" would give 1999. The second half drops
// TDRC and shows that TYER still beats the trailer's 1987.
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

// An empty TIT2 counts as a gap, so the trailer's title is used, with its trailing spaces cut. An
// artist of nothing but spaces is empty after the cut and gives no key.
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
