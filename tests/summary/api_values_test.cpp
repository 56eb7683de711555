// api_values_test.cpp -- what taggers write, read for people: values one by one, dates, numbers,
// ratings, identifiers, binary frames, stray bytes in UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "api_support.hpp"

using namespace mp3test;
using namespace mp3stest;
using namespace std::string_literals;

namespace {

using Values = std::vector<std::string>;

// The views from tagValues are copied into owned strings, so the list can be compared with a
// Values literal and printed by gtest when the two differ.
Values valuesOf(const mp3s::Result &result, const std::string &key) {
    Values values;
    for (std::string_view value : result.tagValues(key)) values.emplace_back(value);
    return values;
}

// Lays out a POPM body: the email, a zero byte that ends it, one rating byte, then the counter as
// four big-endian bytes. A rating of 196 and a count of 3 end the body with 00 C4 00 00 00 03.
Bytes popularimeter(const std::string &email, uint8_t rating, uint32_t count) {
    return bytesOf(email) + Bytes{0} + Bytes{rating} + bigEndianBytes(count, 4);
}

// A file as some tagger writes it, and what people should see of it: each key's display value
// and its values one by one.
struct FaultCase {
    // Becomes part of the gtest test name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char *name;
    // A plain function pointer, so a row can hold a lambda without captures and its bytes are
    // built when the test runs, not when the table is set up.
    Bytes (*file)();
    // The display value expected under each key. The text "(absent)" asserts that the key is
    // missing, since that is what tagOf returns for it. Keys the result holds beyond these go
    // unchecked.
    std::vector<std::pair<std::string, std::string>> tags;
    // The separate values expected under a key. It matters where the joined display value is
    // ambiguous; an empty list skips the check.
    std::vector<std::pair<std::string, Values>> values;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of FaultCase. A
// failing case then prints its name instead of the raw bytes of the struct.
void PrintTo(const FaultCase &c, std::ostream *out) { *out << c.name; }

// A row supplies the bytes that stand before the audio, which the test body appends. Text bodies
// take an encoding byte first: 0 is Latin-1, 1 is UTF-16 with a byte order mark, 3 is UTF-8.
const FaultCase kFaults[] = {
    {"eyed3_release_date_is_the_date",
     [] { return Id3v2Builder(4).frame("TDRL", textBody(3, "2019-03-01")).build(); },
     {{"date", "2019-03-01"}, {"release_date", "2019-03-01"}},
     {}},
    {"v23_year_and_day_month",
     [] {
         // TDAT holds day then month, so "0105" with the year 2019 is 1 May, 2019-05-01; read the
         // other way round it would give 2019-01-05. Once merged into the date, TDAT must not show
         // up under its own identifier as well.
         return Id3v2Builder(3).frame("TYER", latin1Body("2019")).frame("TDAT", latin1Body("0105")).build();
     },
     {{"date", "2019-05-01"}, {"TDAT", "(absent)"}},
     {}},
    {"tdrc_before_tyer",
     [] {
         // TDRC belongs to v2.4 but also turns up in v2.3 tags. It is the fuller date, so it wins
         // even though TYER comes first in the tag.
         return Id3v2Builder(3).frame("TYER", latin1Body("1999")).frame("TDRC", latin1Body("2004-05-06")).build();
     },
     {{"date", "2004-05-06"}},
     {}},
    {"original_year", [] { return Id3v2Builder(3).frame("TORY", latin1Body("1975")).build(); },
     {{"original_date", "1975"}, {"TORY", "(absent)"}},
     {}},
    {"second_txxx_with_the_same_description",
     [] {
         // Two frames with one description share one key, their values in frame order. The
         // encodings differ (0 and 1), so the descriptions have to be matched as decoded text, not
         // as stored bytes.
         return Id3v2Builder(3)
             .frame("TXXX", userTextBody(0, "CATALOG", "A-1"))
             .frame("TXXX", userTextBody(1, "CATALOG", "B-2"))
             .build();
     },
     {{"TXXX:CATALOG", "A-1/B-2"}},
     {{"TXXX:CATALOG", {"A-1", "B-2"}}}},
    {"described_comments_under_their_descriptions",
     [] {
         // The comment with an empty description becomes the plain "comment" key although another
         // frame comes before it. The others keep their description in the key, so the iTunNORM
         // numbers never pass for what a person wrote. The leading space of a value is kept.
         return Id3v2Builder(3)
             .frame("COMM", commentBody(0, "eng", "iTunNORM", " 00000A2C"))
             .frame("COMM", commentBody(0, "eng", "", "What people wrote"))
             .frame("COMM", commentBody(1, "eng", "Songs-DB_Custom1", "custom"))
             .build();
     },
     {{"comment", "What people wrote"},
      {"comment:Songs-DB_Custom1", "custom"},
      {"comment:iTunNORM", " 00000A2C"}},
     {}},
    {"rating_and_play_count",
     [] { return Id3v2Builder(3).frame("POPM", popularimeter("rater@example.org", 196, 3)).build(); },
     {{"rating", "196"}, {"play_count", "3"}},
     {}},
    {"play_counter_without_a_popm_counter",
     [] {
         // This POPM stops after its rating byte, as the counter is optional. The play count then
         // comes from PCNT, whose body is just the big-endian number 12.
         return Id3v2Builder(3)
             .frame("POPM", bytesOf("rater@example.org") + Bytes{0, 255})
             .frame("PCNT", bigEndianBytes(12, 4))
             .build();
     },
     {{"rating", "255"}, {"play_count", "12"}},
     {}},
    {"musicbrainz_track_id",
     [] {
         // A UFID body is an owner, a zero byte and the identifier. This owner turns the
         // identifier into a tag; the Binary test below shows another owner's UFID listed as a
         // binary frame instead.
         return Id3v2Builder(3)
             .frame("UFID", bytesOf("http://musicbrainz.org") + Bytes{0} + bytesOf("5e0a-track"))
             .build();
     },
     {{"musicbrainz_trackid", "5e0a-track"}},
     {}},
    {"frames_the_reader_table_lacks",
     [] {
         // PCST carries four zero bytes and still reads as "1", because the presence of the frame
         // is the flag. WFED has an encoding byte here, like a text frame, and that byte must not
         // leak into the URL. TXYZ has no readable key, so it is kept under its identifier rather
         // than dropped.
         return Id3v2Builder(3)
             .frame("TCMP", latin1Body("1"))
             .frame("TSO2", latin1Body("Various"))
             .frame("PCST", Bytes{0, 0, 0, 0})
             .frame("WFED", latin1Body("http://feed.example/rss"))
             .frame("TGID", latin1Body("episode-9"))
             .frame("TDES", latin1Body("About the episode"))
             .frame("TCAT", latin1Body("Talk"))
             .frame("TKWD", latin1Body("talk,news"))
             .frame("GRP1", latin1Body("Work"))
             .frame("TXYZ", latin1Body("new frame"))
             .build();
     },
     {{"compilation", "1"},
      {"album_artist_sort", "Various"},
      {"podcast", "1"},
      {"podcast_url", "http://feed.example/rss"},
      {"podcast_id", "episode-9"},
      {"podcast_description", "About the episode"},
      {"podcast_category", "Talk"},
      {"podcast_keywords", "talk,news"},
      {"grouping", "Work"},
      {"TXYZ", "new frame"}},
     {}},
    {"involved_people_in_pairs",
     [] {
         // The stored strings alternate between role and name, so four strings make two values:
         // "producer", "Pat" gives "producer: Pat". The s suffix is needed, since a plain literal
         // would end at its first zero byte.
         return Id3v2Builder(4)
             .frame("TIPL", textBody(3, "producer\0Pat\0engineer\0Sam"s))
             .frame("TMCL", textBody(1, "guitar\0Ann\0drums\0Bo"s))
             .build();
     },
     {{"involved_people", "producer: Pat/engineer: Sam"}, {"musicians", "guitar: Ann/drums: Bo"}},
     {{"involved_people", {"producer: Pat", "engineer: Sam"}},
      {"musicians", {"guitar: Ann", "drums: Bo"}}}},
    {"v24_values", [] { return Id3v2Builder(4).frame("TPE1", textBody(3, "Beta\0Gamma"s)).build(); },
     {{"artist", "Beta/Gamma"}},
     {{"artist", {"Beta", "Gamma"}}}},
    {"v23_values_separated_as_some_taggers_do",
     [] { return Id3v2Builder(3).frame("TPE1", textBody(1, "Beta\0Gamma"s)).build(); },
     {{"artist", "Beta/Gamma"}},
     {{"artist", {"Beta", "Gamma"}}}},
    {"several_frames_of_one_key",
     [] {
         // Frames of the same key within one tag add up, in frame order, unlike the same key in
         // two tags further down.
         return Id3v2Builder(3).frame("TCOM", latin1Body("One")).frame("TCOM", latin1Body("Two")).build();
     },
     {{"composer", "One/Two"}},
     {{"composer", {"One", "Two"}}}},
    {"a_slash_separates_nothing",
     [] {
         // The slash joins values for display but never splits stored text. The display value
         // "AC/DC" would look the same either way, so the list of one value is what proves the
         // name stayed whole.
         return Id3v2Builder(3).frame("TPE1", latin1Body("AC/DC")).frame("TPE2", latin1Body("AC/DC")).build();
     },
     {{"artist", "AC/DC"}, {"album_artist", "AC/DC"}},
     {{"artist", {"AC/DC"}}}},
    {"v22_slash_too",
     [] { return Id3v2Builder(2).frame("TP1", latin1Body("AC/DC")).build(); },
     {{"artist", "AC/DC"}},
     {{"artist", {"AC/DC"}}}},
    {"track_and_total",
     [] { return Id3v2Builder(3).frame("TRCK", latin1Body("3/12")).frame("TPOS", latin1Body("01")).build(); },
     {{"track", "3"}, {"track_total", "12"}, {"disc", "1"}, {"disc_total", "(absent)"}},
     {}},
    {"genre_references",
     [] { return Id3v2Builder(3).frame("TCON", latin1Body("(17)(6)")).build(); },
     {{"genre", "Rock/Grunge"}},
     {{"genre", {"Rock", "Grunge"}}}},
    {"genre_reference_refined",
     [] { return Id3v2Builder(3).frame("TCON", latin1Body("(17)Rock")).build(); },
     {{"genre", "Rock"}},
     {{"genre", {"Rock"}}}},
    {"ffmpeg_comment_before_the_trailer",
     [] {
         return Id3v2Builder(4).frame("TXXX", userTextBody(3, "comment", "ffmpeg wrote this")).build() +
                mpegAudio(1) + id3v1(sampleId3v1());
     },
     {{"comment", "ffmpeg wrote this"}, {"TXXX:comment", "(absent)"}},
     {}},
    {"mutagen_wfed_as_a_url_frame",
     [] { return Id3v2Builder(4).frame("WFED", bytesOf("http://example.com/feed.xml")).build(); },
     {{"podcast_url", "http://example.com/feed.xml"}},
     {}},
    {"itunes_wfed_as_a_text_frame",
     [] { return Id3v2Builder(3).frame("WFED", textBody(1, "http://example.com/feed.xml")).build(); },
     {{"podcast_url", "http://example.com/feed.xml"}},
     {}},
    {"itunes_v22_compilation_and_sort_orders",
     [] {
         // The three-letter v2.2 identifiers must lead to the same keys as their four-letter
         // forms: TCP and TS2 here give what TCMP and TSO2 give in the v2.3 row above.
         return Id3v2Builder(2)
             .frame("TCP", latin1Body("1"))
             .frame("TST", latin1Body("Title, The"))
             .frame("TSP", latin1Body("Artist, The"))
             .frame("TSA", latin1Body("Album, The"))
             .frame("TS2", latin1Body("Various"))
             .frame("TSC", latin1Body("Bach"))
             .build();
     },
     {{"compilation", "1"},
      {"title_sort", "Title, The"},
      {"artist_sort", "Artist, The"},
      {"album_sort", "Album, The"},
      {"album_artist_sort", "Various"},
      {"composer_sort", "Bach"}},
     {}},
    {"v22_text_frame_of_no_table_under_its_identifier",
     [] { return Id3v2Builder(2).frame("TZZ", latin1Body("zz")).frame("TT2", latin1Body("T")).build(); },
     {{"TZZ", "zz"}, {"title", "T"}},
     {}},
    {"zero_track_and_disc_total_are_none",
     [] { return Id3v2Builder(3).frame("TRCK", latin1Body("0")).frame("TPOS", latin1Body("2/0")).build(); },
     {{"track", "(absent)"}, {"track_total", "(absent)"}, {"disc", "2"}, {"disc_total", "(absent)"}},
     {}},
    {"zero_track_with_a_total",
     [] { return Id3v2Builder(4).frame("TRCK", textBody(3, "00/9")).build(); },
     {{"track", "(absent)"}, {"track_total", "9"}},
     {}},
    {"v24_genre_list_as_v23_references",
     [] { return Id3v2Builder(4).frame("TCON", textBody(3, "17\0RX\0CR\0Synthpop"s)).build(); },
     {{"genre", "Rock/Remix/Cover/Synthpop"}},
     {{"genre", {"Rock", "Remix", "Cover", "Synthpop"}}}},
    {"mid3v2_genre_references_and_text",
     [] { return Id3v2Builder(3).frame("TCON", latin1Body("(17)(6)Rock")).build(); },
     {{"genre", "Rock/Grunge"}},
     {{"genre", {"Rock", "Grunge"}}}},
    {"genre_255_is_none",
     [] { return Id3v2Builder(3).frame("TCON", latin1Body("(255)")).frame("TIT2", latin1Body("T")).build(); },
     {{"genre", "(absent)"}},
     {}},
    {"two_id3v2_tags_in_a_row_the_first_wins_a_key",
     [] {
         // Reading goes on into a second tag that follows directly. Its TIT2 neither replaces nor
         // extends the first title, so the values are "First" alone, while its TALB fills a key
         // the first tag left open.
         return Id3v2Builder(3).frame("TIT2", latin1Body("First")).frame("TPE1", latin1Body("One")).build() +
                Id3v2Builder(4).frame("TIT2", textBody(3, "Second")).frame("TALB", textBody(3, "Album")).build();
     },
     {{"title", "First"}, {"artist", "One"}, {"album", "Album"}},
     {{"title", {"First"}}}},
    {"two_id3v2_tags_in_a_row_after_a_footer",
     [] {
         // A v2.4 footer adds ten bytes that the tag's size field does not count. A reader that
         // skips by header and size alone would land on the footer and miss the second tag.
         return Id3v2Builder(4).footer().frame("TIT2", textBody(3, "First")).build() +
                Id3v2Builder(3).frame("TCOM", latin1Body("Composer")).build();
     },
     {{"title", "First"}, {"composer", "Composer"}},
     {}},
    {"utf8_with_a_stray_byte_in_a_latin1_frame",
     [] { return Id3v2Builder(3).frame("TIT2", latin1Body("Caf\xC3\xA9 M\xC3\xBCller\x9C")).build(); },
     {{"title", "Caf\xC3\xA9 M\xC3\xBCller\xEF\xBF\xBD"}},
     {}},
    {"utf8_with_a_stray_byte_in_a_utf8_frame",
     [] { return Id3v2Builder(4).frame("TIT2", textBody(3, "Caf\xC3\xA9 M\xC3\xBCller\x9C")).build(); },
     {{"title", "Caf\xC3\xA9 M\xC3\xBCller\xEF\xBF\xBD"}},
     {}},
    {"latin1_stays_a_legacy_text",
     [] { return Id3v2Builder(3).frame("TIT2", latin1Body("Caf\xE9 M\xFCller")).build(); },
     {{"title", "Caf\xC3\xA9 M\xC3\xBCller"}},
     {}},
};

class Faults : public ::testing::TestWithParam<FaultCase> {};

// The one body behind all rows of kFaults. The status is asserted first, because comparing tags of
// a failed read would only bury the cause; the later checks name their key, so one run shows each
// key that differs.
TEST_P(Faults, PeopleSeeWhatTheTaggerMeant) {
    mp3s::Result result = readBytes(GetParam().file() + mpegAudio(2));
    ASSERT_EQ(result.status(), MP3S_OK);
    for (const auto &[key, value] : GetParam().tags) EXPECT_EQ(tagOf(result, key), value) << key;
    for (const auto &[key, values] : GetParam().values) EXPECT_EQ(valuesOf(result, key), values) << key;
}

INSTANTIATE_TEST_SUITE_P(Taggers, Faults, ::testing::ValuesIn(kFaults),
                         [](const auto &info) { return std::string(info.param.name); });

// Pins down the edges of the value functions: one value at index 0, and a plain zero, null or
// empty answer past the end instead of a failure.
TEST(Values, ATagOfOneValueHasThatValueAlone) {
    mp3s::Result result = readBytes(Id3v2Builder(4).frame("TIT2", textBody(3, "Only")).build() + mpegAudio(1));
    ASSERT_EQ(result.tagCount(), 1u);
    EXPECT_EQ(mp3sTagValueCount(result.get(), 0), 1u);
    EXPECT_STREQ(mp3sTagValueAt(result.get(), 0, 0), "Only");
    EXPECT_EQ(mp3sTagValueAt(result.get(), 0, 1), nullptr);
    // The result holds one tag, so tag index 1 is one past the last.
    EXPECT_EQ(mp3sTagValueCount(result.get(), 1), 0u);
    EXPECT_EQ(mp3sTagValueAt(result.get(), 1, 0), nullptr);
    // The C function also takes a null result and counts no values in it.
    EXPECT_EQ(mp3sTagValueCount(nullptr, 0), 0u);
    EXPECT_TRUE(result.tagValues(1).empty());
}

// A track that is neither a number nor a number with a total stays whole under "track". "3/x" is
// not cut down to 3, and no total is made up from the part that failed to parse.
TEST(Values, ATrackThatIsNoNumberIsKeptWithAWarning) {
    for (const char *stored : {"A1", "3/x", "three"}) {
        SCOPED_TRACE(stored);
        mp3s::Result result =
            readBytes(Id3v2Builder(3).frame("TRCK", latin1Body(stored)).build() + mpegAudio(1));
        EXPECT_EQ(tagOf(result, "track"), stored);
        EXPECT_EQ(tagOf(result, "track_total"), "(absent)");
        // The count is asserted before warning(0) is dereferenced below. The warning has to quote
        // the stored text, so a person can find the frame it speaks of.
        ASSERT_EQ(result.warningCount(), 1u);
        EXPECT_NE(std::string(*result.warning(0)).find(stored), std::string::npos);
    }
}

// Seven PRIV frames, GEOB, MCDI and the foreign UFID make the ten binary frames. APIC is counted
// neither among them nor among the tags, which leaves the title as the one tag.
TEST(Binary, FramesHeldInBinaryAreListedNeverShownAsText) {
    Id3v2Builder tag(3);
    for (int index = 0; index < 7; ++index) {
        // The payloads grow from 10 to 16 bytes, so the size tells which PRIV frame an index
        // reached, and a mix-up in the order shows.
        tag.frame("PRIV", bytesOf("WM/Owner" + std::to_string(index)) + Bytes{0} + Bytes(10 + index, 0xAB));
    }
    // GEOB holds an encoding byte, then a MIME type, a file name and a description that each end
    // in a zero byte, then the data. The description has to be taken from the third string, not
    // from the file name.
    tag.frame("GEOB", Bytes{0} + bytesOf("application/octet-stream") + Bytes{0} + bytesOf("f.bin") + Bytes{0} +
                          bytesOf("Serato Markers") + Bytes{0} + Bytes(40, 1));
    tag.frame("MCDI", Bytes(20, 2));
    tag.frame("UFID", bytesOf("http://other.example") + Bytes{0} + bytesOf("id"));
    tag.frame("APIC", pictureBody("image/png", 3, "", Bytes(50, 0x89)));
    tag.frame("TIT2", latin1Body("Title"));
    mp3s::Result result = readBytes(tag.build() + mpegAudio(1));
    EXPECT_EQ(result.tagCount(), 1u) << result.json();
    ASSERT_EQ(result.binaryFrameCount(), 10u) << result.json();
    for (size_t index = 0; index < 7; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(result.binaryFrameId(index), std::string_view("PRIV"));
        EXPECT_EQ(result.binaryFrameOwner(index), "WM/Owner" + std::to_string(index));
        EXPECT_EQ(result.binaryFrameDescription(index), std::nullopt);
        // The size is that of the whole frame body: nine characters of owner, its zero byte and
        // the payload. Index 0 gives 9 + 1 + 10 = 20, index 6 gives 26.
        EXPECT_EQ(result.binaryFrameBytes(index), 9 + 1 + 10 + index);
    }
    EXPECT_EQ(result.binaryFrameId(7), std::string_view("GEOB"));
    EXPECT_EQ(result.binaryFrameDescription(7), std::string_view("Serato Markers"));
    // GEOB has a description and no owner, PRIV an owner and no description. The part a frame
    // lacks reads as nullopt, not as an empty string.
    EXPECT_EQ(result.binaryFrameOwner(7), std::nullopt);
    EXPECT_EQ(result.binaryFrameId(8), std::string_view("MCDI"));
    EXPECT_EQ(result.binaryFrameOwner(8), std::nullopt);
    EXPECT_EQ(result.binaryFrameBytes(8), 20u);
    EXPECT_EQ(result.binaryFrameOwner(9), std::string_view("http://other.example"));
    // Index 10 is one past the last frame: the identifier is nullopt and the size 0.
    EXPECT_EQ(result.binaryFrameId(10), std::nullopt);
    EXPECT_EQ(result.binaryFrameBytes(10), 0u);
}

// Every fault at once, and the ID3v1 trailer under it.
TEST(Everything, AFileWithEveryKindOfFrameGivesEachItsKey) {
    const Bytes tag = Id3v2Builder(3)
                          .frame("TIT2", latin1Body("Caf\xC3\xA9 M\xC3\xBCller\x9C"))
                          .frame("TPE1", textBody(1, "Beta\0Gamma"s))
                          .frame("TPE2", latin1Body("AC/DC"))
                          .frame("TYER", latin1Body("2019"))
                          .frame("TDAT", latin1Body("0105"))
                          .frame("TORY", latin1Body("1975"))
                          .frame("TRCK", latin1Body("3/12"))
                          .frame("TCON", latin1Body("(17)(6)"))
                          .frame("COMM", commentBody(0, "eng", "", "Plain"))
                          .frame("COMM", commentBody(0, "eng", "Songs-DB_Custom1", "custom"))
                          .frame("TXXX", userTextBody(0, "CATALOG", "A-1"))
                          .frame("TXXX", userTextBody(0, "CATALOG", "B-2"))
                          .frame("TXXX", userTextBody(0, "MusicBrainz Album Id", "album-id"))
                          .frame("POPM", popularimeter("rater@example.org", 196, 3))
                          .frame("UFID", bytesOf("http://musicbrainz.org") + Bytes{0} + bytesOf("track-id"))
                          .frame("PRIV", bytesOf("owner") + Bytes{0} + Bytes(5, 0))
                          .frame("GEOB", Bytes{0} + bytesOf("a/b") + Bytes{0} + Bytes{0} + bytesOf("desc") +
                                             Bytes{0} + Bytes(3, 0))
                          .frame("TCMP", latin1Body("1"))
                          .frame("TSO2", latin1Body("DC, AC"))
                          .frame("TIPL", textBody(0, "producer\0Pat"s))
                          .build();
    // The ID3v1 trailer has to stand last in the file. Its fields fill just the gaps the ID3v2 tag
    // leaves, which here is the album; the title, artist and the rest stay with the first tag.
    mp3s::Result result = readBytes(tag + mpegAudio(2) + id3v1(sampleId3v1()));
    ASSERT_EQ(result.status(), MP3S_OK);
    // The order counts as well as the content. It does not follow the frames: the date comes after
    // the genre although TYER precedes TCON, and the album from the trailer takes its place near
    // the top. The keys made from descriptions come last.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"title", "Caf\xC3\xA9 M\xC3\xBCller\xEF\xBF\xBD"},
        {"artist", "Beta/Gamma"},
        {"album_artist", "AC/DC"},
        {"album", sampleId3v1().album},
        {"genre", "Rock/Grunge"},
        {"date", "2019-05-01"},
        {"original_date", "1975"},
        {"track", "3"},
        {"track_total", "12"},
        {"comment", "Plain"},
        {"compilation", "1"},
        {"album_artist_sort", "DC, AC"},
        {"rating", "196"},
        {"play_count", "3"},
        {"musicbrainz_trackid", "track-id"},
        {"musicbrainz_albumid", "album-id"},
        {"involved_people", "producer: Pat"},
        {"comment:Songs-DB_Custom1", "custom"},
        {"TXXX:CATALOG", "A-1/B-2"},
    };
    // The whole list is rebuilt by index and compared at once, so an unexpected extra key fails
    // the test too, which looking up the expected keys one by one would not notice.
    std::vector<std::pair<std::string, std::string>> tags;
    for (size_t index = 0; index < result.tagCount(); ++index) {
        tags.emplace_back(*result.tagKey(index), *result.tagValue(index));
    }
    EXPECT_EQ(tags, expected);
    EXPECT_EQ(valuesOf(result, "artist"), (Values{"Beta", "Gamma"}));
    EXPECT_EQ(valuesOf(result, "genre"), (Values{"Rock", "Grunge"}));
    EXPECT_EQ(valuesOf(result, "TXXX:CATALOG"), (Values{"A-1", "B-2"}));
    // PRIV and GEOB are the two. The UFID became musicbrainz_trackid, so it must not be listed a
    // second time here.
    ASSERT_EQ(result.binaryFrameCount(), 2u);
    EXPECT_EQ(result.binaryFrameOwner(0), std::string_view("owner"));
    // The file name of this GEOB is empty, hence the two zero bytes in a row; "desc" is still
    // found as the description after it.
    EXPECT_EQ(result.binaryFrameDescription(1), std::string_view("desc"));
}

}  // namespace
