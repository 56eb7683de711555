// api_media_test.cpp -- pictures, chapters and tag types through the C API.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "api_support.hpp"

using namespace mp3test;
using namespace mp3stest;

namespace {

// Checks what a read result says of pictures, chapters, tag types, and APE and appended ID3v2
// tags. The tests assemble a file in memory by joining tags and audio frames, read it, and compare
// the C accessors, the C++ wrapper and the JSON text with the expected facts. Many are tables of
// cases run in one loop, with the case name put into the failure message. Together they fix the
// order in which tags win, key by key: ID3v2 at the start, appended ID3v2, APE, then ID3v1. They
// also fix that damage leaves the readable part in place and adds a warning.
std::string orNull(const char *text) { return text != nullptr ? text : "(null)"; }

TEST(Pictures, FactsOfEachPictureWithoutItsBytes) {
    const Bytes png = pngImage(500, 400, 3000);
    // The second picture is ten bytes of value 1, which match no image format, and has a type code
    // of 42, so it exercises the fallbacks for type, size and extension.
    const Bytes file = Id3v2Builder(3)
                           .frame("TIT2", latin1Body("Covered"))
                           .frame("APIC", pictureBody("image/png", 3, "Front", png))
                           .frame("APIC", pictureBody("image/jpeg", 42, "", Bytes(10, 1)))
                           .build() +
                       mpegAudio(2);
    mp3s::Result result = readBytes(file);
    // This pointer is borrowed: `result` still owns the data, so it is not freed here and must not
    // be used after `result` is gone.
    const Mp3sResult *raw = result.get();
    ASSERT_EQ(mp3sPictureCount(raw), 2u);
    EXPECT_STREQ(mp3sPictureType(raw, 0), "front_cover");
    EXPECT_EQ(mp3sPictureTypeCode(raw, 0), 3u);
    EXPECT_STREQ(mp3sPictureMime(raw, 0), "image/png");
    EXPECT_STREQ(mp3sPictureDescription(raw, 0), "Front");
    EXPECT_EQ(mp3sPictureBytes(raw, 0), png.size());
    EXPECT_EQ(mp3sPictureWidth(raw, 0), 500u);
    EXPECT_EQ(mp3sPictureHeight(raw, 0), 400u);
    EXPECT_STREQ(mp3sPictureExtension(raw, 0), "png");
    // The size starts at 99 so that the check below proves the call writes 0 when there is no
    // data, rather than leaving the variable alone.
    size_t size = 99;
    EXPECT_EQ(mp3sPictureData(raw, 0, &size), nullptr);  // not asked for
    EXPECT_EQ(size, 0u);
    // A type past the list is "other" with its own code; a header that tells nothing, no size.
    EXPECT_STREQ(mp3sPictureType(raw, 1), "other");
    EXPECT_EQ(mp3sPictureTypeCode(raw, 1), 42u);
    EXPECT_EQ(mp3sPictureWidth(raw, 1), 0u);
    // The bytes say nothing about the format, so the extension comes from the declared MIME type.
    EXPECT_STREQ(mp3sPictureExtension(raw, 1), "jpg");
    // Index 2 is one past the last picture; the accessor answers null instead of failing.
    EXPECT_EQ(mp3sPictureType(raw, 2), nullptr);
    EXPECT_EQ(tagOf(result, "title"), "Covered");
    const std::string json(result.json());
    // The searched text ends with the closing brace right after "height", so it also proves that
    // an ordinary picture has no "url" and no "truncated" member.
    EXPECT_NE(json.find("\"pictures\":[{\"type\":\"front_cover\",\"type_code\":3,\"mime\":\"image/png\","
                        "\"description\":\"Front\",\"bytes\":3000,\"width\":500,\"height\":400}"),
              std::string::npos)
        << json;
}

TEST(Pictures, BytesOnRequestAndPicOfId3v22) {
    const Bytes png = pngImage(16, 16, 70000);
    // ID3v2.2 names the image format with three letters instead of a MIME type, and "PNG" must
    // still come out as image/png.
    const Bytes file = Id3v2Builder(2).frame("PIC", pictureBodyV22("PNG", 4, "Back", png)).build() +
                       mpegAudio(2);
    Mp3sOptions cOptions;
    // The options are initialised before the flag is set; the other way round, the initialisation
    // could overwrite it.
    mp3sOptionsInit(&cOptions);
    cOptions.flags = MP3S_WANT_PICTURE_DATA;
    Mp3sResult *result = mp3sReadMemory(file.data(), file.size(), &cOptions);
    ASSERT_EQ(mp3sPictureCount(result), 1u);
    EXPECT_STREQ(mp3sPictureType(result, 0), "back_cover");
    EXPECT_STREQ(mp3sPictureMime(result, 0), "image/png");
    size_t size = 0;
    const void *data = mp3sPictureData(result, 0, &size);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(size, png.size());
    // The data belongs to the result, so it is compared before `mp3sFree`.
    EXPECT_EQ(std::memcmp(data, png.data(), size), 0);
    mp3sFree(result);
}

// A tag whose picture the file's end cuts: of the image's 36,061 bytes, 35,843 are there.
Bytes cutPictureFile() {
    // The tag is built whole first, so its headers go on declaring the full image size. That is
    // how a reader can tell how much is gone: 36,061 − 35,843 = 218 bytes.
    const Bytes tag = Id3v2Builder(3)
                          .frame("TIT2", latin1Body("Cut"))
                          .frame("APIC", pictureBody("image/jpeg", 3, "", jpegImage(300, 200, 36061)))
                          .build();
    // The image starts after the tag's header, TIT2, APIC's header and its fields.
    const size_t imageStart = 10 + (10 + 4) + 10 + (1 + 11 + 1 + 1);
    return Bytes(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(imageStart + 35843));
}

// What each kind of picture gives: its bytes, its extension, a URL, whether the file cut it.
TEST(Pictures, LinksEmptyPicturesCutPicturesAndTheExtensionTheBytesGive) {
    const Bytes png = pngImage(40, 30, 900);
    // The extension follows the image bytes when they are recognised, even against the declared
    // MIME type; then the MIME type, which also serves a picture with no bytes; and "bin" for a
    // link. A MIME type of "-->" means the content is a URL, so such a picture counts 0 bytes and
    // has no size.
    const struct {
        const char *name;
        Bytes file;
        const char *extension;
        uint64_t bytes;
        const char *url;
        bool truncated;
        const char *json;  // the picture's members after "description"
    } cases[] = {
        {"png_declared_jpeg",
         Id3v2Builder(3).frame("APIC", pictureBody("image/jpeg", 3, "", png)).build() + mpegAudio(2), "png", 900,
         nullptr, false, "\"bytes\":900,\"width\":40,\"height\":30}"},
        {"jpeg_declared_png",
         Id3v2Builder(4).frame("APIC", pictureBody("image/png", 3, "", jpegImage(8, 6, 400))).build() + mpegAudio(2),
         "jpg", 400, nullptr, false, "\"bytes\":400,\"width\":8,\"height\":6}"},
        {"unknown_bytes_by_their_mime_type",
         Id3v2Builder(3).frame("APIC", pictureBody("image/gif", 3, "", Bytes(20, 7))).build() + mpegAudio(2), "gif",
         20, nullptr, false, "\"bytes\":20,\"width\":null,\"height\":null}"},
        {"no_bytes", Id3v2Builder(3).frame("APIC", pictureBody("image/jpeg", 3, "", {})).build() + mpegAudio(2),
         "jpg", 0, nullptr, false, "\"bytes\":0,\"width\":null,\"height\":null}"},
        {"linked",
         Id3v2Builder(3).frame("APIC", pictureBody("-->", 3, "", bytesOf("http://example.com/cover.jpg"))).build() +
             mpegAudio(2),
         "bin", 0, "http://example.com/cover.jpg", false,
         "\"bytes\":0,\"width\":null,\"height\":null,\"url\":\"http://example.com/cover.jpg\"}"},
        {"linked_v22",
         Id3v2Builder(2).frame("PIC", pictureBodyV22("-->", 3, "", bytesOf("http://example.com/c.png"))).build() +
             mpegAudio(2),
         "bin", 0, "http://example.com/c.png", false,
         "\"bytes\":0,\"width\":null,\"height\":null,\"url\":\"http://example.com/c.png\"}"},
        {"cut_by_the_files_end", cutPictureFile(), "jpg", 35843, nullptr, true,
         "\"bytes\":35843,\"width\":300,\"height\":200,\"truncated\":true}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Asking for the bytes may add data but must not change any other fact, so every case runs
        // both ways against the same expectations.
        for (bool data : {false, true}) {
            SCOPED_TRACE(data ? "with data" : "without data");
            mp3s::Options options;
            options.pictureData = data;
            mp3s::Result result = readBytes(c.file, options);
            ASSERT_EQ(result.pictureCount(), 1u) << result.json();
            const mp3s::Picture picture = *result.picture(0);
            EXPECT_EQ(picture.extension, c.extension);
            EXPECT_EQ(picture.bytes, c.bytes);
            EXPECT_EQ(picture.url, c.url != nullptr ? std::optional<std::string_view>(c.url) : std::nullopt);
            EXPECT_EQ(picture.truncated, c.truncated);
            if (data) {
                // For the cut picture this is the 35,843 bytes that are present, not the 36,061
                // declared; for a link it is 0.
                EXPECT_EQ(picture.dataSize, c.bytes);
            }
            const std::string json(result.json());
            // Every description in the table is empty, which makes it a fixed anchor. Since
            // `c.json` runs to the closing brace, an unexpected "url" or "truncated" member fails
            // the search.
            EXPECT_NE(json.find(std::string("\"description\":\"\",") + c.json), std::string::npos) << json;
            std::vector<std::string> warnings;
            for (size_t index = 0; index < result.warningCount(); ++index) warnings.emplace_back(*result.warning(index));
            if (c.truncated) {
                // The vector comparison fixes the number and order of the warnings: the tag's
                // comes first, then the picture's with both byte counts.
                EXPECT_EQ(warnings, (std::vector<std::string>{
                                        "the ID3v2 tag is truncated",
                                        "the picture front_cover is truncated: 35843 of its 36061 bytes are in the file"}));
            } else {
                EXPECT_TRUE(warnings.empty()) << json;
            }
        }
    }
}

TEST(Chapters, OrderOfTheTableOfContentsTitlesAndUrls) {
    // `body()` is used rather than `build()` because the frames inside a CHAP frame follow its
    // fields directly, without a tag header of their own.
    const auto subFrames = [](const std::string &title) {
        return Id3v2Builder(4).frame("TIT2", latin1Body(title)).frame("WXXX", userUrlBody(0, "", "http://x.example/" + title)).body();
    };
    // The table lists "second" before "first", while both the order of the CHAP frames and their
    // start times say the opposite. Only a reader that follows the table can give the expected
    // order.
    const Bytes file = Id3v2Builder(4)
                           .frame("CTOC", tocBody("toc", 0x03, {"second", "first"}, {}))
                           .frame("CHAP", chapterBody("first", 0, 120000, subFrames("Intro")))
                           .frame("CHAP", chapterBody("second", 120000, 185500, subFrames("Talk")))
                           .build() +
                       mpegAudio(2);
    mp3s::Result result = readBytes(file);
    const Mp3sResult *raw = result.get();
    ASSERT_EQ(mp3sChapterCount(raw), 2u);
    // The ordered table of contents puts "second" first, whatever the times say.
    EXPECT_STREQ(mp3sChapterId(raw, 0), "second");
    EXPECT_EQ(mp3sChapterStartMs(raw, 0), 120000u);
    EXPECT_EQ(mp3sChapterEndMs(raw, 0), 185500u);
    EXPECT_STREQ(mp3sChapterTitle(raw, 0), "Talk");
    EXPECT_STREQ(mp3sChapterUrl(raw, 0), "http://x.example/Talk");
    // The sub-frames hold a title and a URL but no subtitle. The accessor gives null for it, and
    // the JSON below writes the member as null.
    EXPECT_EQ(mp3sChapterSubtitle(raw, 0), nullptr);
    EXPECT_STREQ(mp3sChapterId(raw, 1), "first");
    EXPECT_EQ(result.warningCount(), 0u);
    const std::string json(result.json());
    // Times are milliseconds in the C API and seconds with three decimals in the JSON, so 185500
    // becomes 185.500. The text is searched unparsed because parsing would lose the trailing
    // zeros.
    EXPECT_NE(json.find("{\"id\":\"second\",\"start\":120.000,\"end\":185.500,\"title\":\"Talk\","
                        "\"subtitle\":null,\"url\":\"http://x.example/Talk\"}"),
              std::string::npos)
        << json;
}

TEST(Chapters, WithoutATableByStartAndDamageIsAWarning) {
    // "late" comes first in the file but starts at 5000 ms, so sorting by start time must move
    // "early" to the front. The sub-frame of "early" claims 500 bytes, but of the three zero bytes
    // after its size two are the flags, which leaves a body of one byte.
    const Bytes file = Id3v2Builder(3)
                           .frame("CHAP", chapterBody("late", 5000, 1000, {}))  // ends before it starts
                           .frame("CHAP", chapterBody("early", 0, 5000, bytesOf("TIT2") + bigEndianBytes(500, 4) + Bytes{0, 0, 0}))
                           .build() +
                       mpegAudio(2);
    mp3s::Result result = readBytes(file);
    // Both chapters stay in the list: neither an end before the start nor a broken sub-frame
    // removes one.
    ASSERT_EQ(mp3sChapterCount(result.get()), 2u);
    EXPECT_STREQ(mp3sChapterId(result.get(), 0), "early");
    EXPECT_EQ(mp3sChapterTitle(result.get(), 0), nullptr);  // its sub-frame runs past the frame
    // There is one warning in all, although both chapter frames are odd.
    ASSERT_EQ(result.warningCount(), 1u);
    EXPECT_EQ(result.warning(0), std::string_view("a chapter frame is damaged"));
}

TEST(TagTypes, WhatTheFileHoldsInFileOrder) {
    // The expected names carry the version of each tag, and two ID3v2 tags in a row are both
    // listed. An ID3v2 tag after the audio takes its place by position, so it is not moved to the
    // front.
    const struct {
        const char *name;
        Bytes file;
        std::vector<std::string> types;
    } cases[] = {
        {"nothing", mpegAudio(3), {}},
        {"v23_and_v11", Id3v2Builder(3).frame("TIT2", latin1Body("x")).build() + mpegAudio(2) + id3v1(sampleId3v1()),
         {"id3v2.3", "id3v1.1"}},
        {"v22_ape_lyrics_v10", Id3v2Builder(2).frame("TT2", latin1Body("x")).build() + mpegAudio(2) +
                                   apeTag(2000, {{"Title", "a"}}, true) + lyrics3v2("LYR00003abc") +
                                   id3v1(Id3v1Fields{"t", "a", "b", "2000", "c", -1, 1}),
         {"id3v2.2", "apev2", "lyrics3v2", "id3v1.0"}},
        {"two_id3v2_tags_in_a_row",
         Id3v2Builder(3).frame("TIT2", latin1Body("x")).build() + Id3v2Builder(4).frame("TALB", latin1Body("y")).build() +
             mpegAudio(2),
         {"id3v2.3", "id3v2.4"}},
        {"appended_v24_and_apev1", mpegAudio(2) + Id3v2Builder(4).footer().frame("TIT2", latin1Body("x")).build() +
                                       apeTag(1000, {{"Title", "a"}}, false),
         {"id3v2.4", "apev1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mp3s::Result result = readBytes(c.file);
        std::vector<std::string> types;
        for (size_t index = 0; index < mp3sTagTypeCount(result.get()); ++index) {
            // Building a `std::string` from a null pointer is undefined, so a missing name is
            // turned into "(null)" and shows up as an ordinary mismatch.
            types.push_back(orNull(mp3sTagType(result.get(), index)));
        }
        EXPECT_EQ(types, c.types);
    }
}

}  // namespace

namespace {

TEST(ApeTags, KeysPrecedenceCoversAndDamage) {
    // An APE cover item has no fields for description or MIME type: its value is a file name, a
    // zero byte and then the image. The file name becomes the description, and image/png has to be
    // recognised from the bytes.
    const Bytes cover = bytesOf("cover.png") + Bytes{0} + pngImage(32, 24, 500);
    // Key case varies on purpose, and "ARTIST" must still give `artist`. A key without a common
    // name keeps its spelling behind "APE:", as "Catalog" does. The artist holds two values split
    // by a zero byte, so the string needs the explicit length 7; without it, it would end after
    // "One".
    const Bytes ape = apeTag(2000,
                             {{"Title", "Ape Title"},
                              {"ARTIST", std::string("One\0Two", 7)},
                              {"Year", "2001"},
                              {"REPLAYGAIN_TRACK_GAIN", "-6.50 dB"},
                              {"Catalog", "CAT-1"},
                              {"Cover Art (Front)", std::string(cover.begin(), cover.end()), 1}},
                             true);
    // The trailer's title and year compete with the APE items, while the APE tag has no album.
    // That shows the precedence is decided per key: the album comes from ID3v1 even where the
    // title comes from APE.
    Id3v1Fields trailer;
    trailer.title = "Trailer Title";
    trailer.album = "Trailer Album";
    trailer.year = "1999";
    const struct {
        const char *name;
        Bytes file;
        std::string title;
        std::string album;
    } cases[] = {
        // APE alone is a tag: the file is ok, not without tags.
        {"ape_alone", mpegAudio(2) + ape, "Ape Title", "(absent)"},
        // ID3v2 first, then APE, then ID3v1, key by key.
        {"all_three", Id3v2Builder(3).frame("TIT2", latin1Body("Tag Title")).build() + mpegAudio(2) + ape +
                          id3v1(trailer),
         "Tag Title", "Trailer Album"},
        {"ape_over_id3v1", mpegAudio(2) + ape + id3v1(trailer), "Ape Title", "Trailer Album"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mp3s::Result result = readBytes(c.file);
        EXPECT_EQ(result.status(), MP3S_OK);
        EXPECT_EQ(tagOf(result, "title"), c.title);
        EXPECT_EQ(tagOf(result, "album"), c.album);
        EXPECT_EQ(tagOf(result, "artist"), "One/Two");
        // The year must be 2001 in every case; 1999 would mean that the ID3v1 trailer had won over
        // the APE tag.
        EXPECT_EQ(tagOf(result, "date"), "2001");
        EXPECT_EQ(tagOf(result, "replaygain_track_gain"), "-6.50 dB");
        EXPECT_EQ(tagOf(result, "APE:Catalog"), "CAT-1");
        ASSERT_EQ(mp3sPictureCount(result.get()), 1u);
        EXPECT_STREQ(mp3sPictureType(result.get(), 0), "front_cover");
        EXPECT_STREQ(mp3sPictureMime(result.get(), 0), "image/png");
        EXPECT_STREQ(mp3sPictureDescription(result.get(), 0), "cover.png");
        EXPECT_EQ(mp3sPictureWidth(result.get(), 0), 32u);
        EXPECT_EQ(result.warningCount(), 0u);
    }
}

// A bad APE tag gives what can be read of it, and says so.
TEST(ApeTags, DamageKeepsWhatCanBeReadAndWarns) {
    const Bytes good = apeTag(2000, {{"Title", "Kept"}, {"Artist", "Second"}}, false);
    // The footer is the last 32 bytes of an APE tag. Its size field is at offset 12 and its item
    // count at offset 16, both little-endian.
    const size_t footer = good.size() - 32;
    // Each call works on its own copy of `good`, so a case has exactly one wrong byte and the
    // cases do not affect each other.
    const auto changed = [&](size_t at, uint8_t byte) {
        Bytes bytes = good;
        bytes[at] = byte;
        return bytes;
    };
    // This tag has no header, so offset 0 is the first item: size and flags (8), "Title" (5), its
    // zero (1) and "Kept" (4) put the second item at 18. Two bytes further is the third byte of
    // its size, where 0x40 adds 4,194,304 to the real 6. The same byte at footer + 14 enlarges the
    // size of the whole tag. With an ID3v1 tag behind it, the footer is no longer at the file's
    // end and must be found in front of those 128 bytes.
    const struct {
        const char *name;
        Bytes file;
        Mp3sStatus status;
        const char *title;
        const char *artist;
    } cases[] = {
        // The second item's value size runs past the tag.
        {"item_size_past_the_tag", mpegAudio(2) + changed(8 + 5 + 1 + 4 + 2, 0x40), MP3S_OK, "Kept", "(absent)"},
        // The footer counts more items than the tag holds.
        {"item_count_past_the_tag", mpegAudio(2) + changed(footer + 16, 3), MP3S_OK, "Kept", "Second"},
        {"item_count_past_the_tag_with_id3v1", mpegAudio(2) + changed(footer + 16, 9) + id3v1(Id3v1Fields{}),
         MP3S_OK, "Kept", "Second"},
        // The tag claims more bytes than the file holds: nothing of it can be read.
        {"tag_larger_than_the_file", mpegAudio(2) + changed(footer + 14, 0x40), MP3S_NO_TAG, "(absent)", "(absent)"},
        {"tag_larger_than_the_file_with_id3v1", mpegAudio(2) + changed(footer + 14, 0x40) + id3v1(sampleId3v1()),
         MP3S_OK, "Trailer Title", "Trailer Artist"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mp3s::Result result = readBytes(c.file);
        EXPECT_EQ(result.status(), c.status);
        EXPECT_EQ(tagOf(result, "title"), c.title);
        EXPECT_EQ(tagOf(result, "artist"), c.artist);
        // Each kind of damage gives one warning with the same text, whether or not an ID3v1 tag
        // follows and whatever the status is.
        ASSERT_EQ(result.warningCount(), 1u) << result.json();
        EXPECT_EQ(result.warning(0), std::string_view("a tag at the end of the file is damaged"));
    }
}

// APE items as the keys ID3 frames give: a track and a disc split as TRCK and TPOS are, binary
// items listed as ID3 binary frames are.
TEST(ApeTags, ItemsGiveTheKeysAndListsOfTheirFrames) {
    // "7/9" splits into number and total, and "07" loses its leading zero. A zero counts as not
    // given, but only for its own half: "0/9" still has the total 9. A track that is no number
    // stays as text. The last case shows that a tag holding nothing but a binary item still makes
    // the file ok.
    const struct {
        const char *name;
        std::vector<ApeItemSpec> items;
        std::vector<std::pair<std::string, std::string>> tags;
        std::vector<std::pair<std::string, uint64_t>> binary;
    } cases[] = {
        {"track_and_disc_with_totals",
         {{"Track", "7/9"}, {"Disc", "1/2"}},
         {{"track", "7"}, {"track_total", "9"}, {"disc", "1"}, {"disc_total", "2"}},
         {}},
        {"track_alone", {{"TRACK", "07"}}, {{"track", "7"}, {"track_total", "(absent)"}}, {}},
        {"zero_track_and_total", {{"Track", "0/9"}, {"Disc", "3/0"}},
         {{"track", "(absent)"}, {"track_total", "9"}, {"disc", "3"}, {"disc_total", "(absent)"}},
         {}},
        {"track_that_is_no_number", {{"Track", "A1"}}, {{"track", "A1"}, {"track_total", "(absent)"}}, {}},
        {"binary_item",
         {{"Title", "T"}, {"Blob", std::string("\0\1\2\3\4", 5), 1}},
         {{"title", "T"}, {"APE:Blob", "(absent)"}},
         {{"APE:Blob", 5}}},
        {"binary_item_alone", {{"Serato Markers", std::string(40, '\x7F'), 1}}, {}, {{"APE:Serato Markers", 40}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mp3s::Result result = readBytes(mpegAudio(2) + apeTag(2000, c.items, true));
        EXPECT_EQ(result.status(), MP3S_OK);
        for (const auto &[key, value] : c.tags) EXPECT_EQ(tagOf(result, key), value) << key;
        // The count is asserted before the loop indexes into the list. For the cases with text
        // items only, it also proves that none of them is listed as binary.
        ASSERT_EQ(result.binaryFrameCount(), c.binary.size()) << result.json();
        for (size_t index = 0; index < c.binary.size(); ++index) {
            EXPECT_EQ(result.binaryFrameId(index), std::string_view(c.binary[index].first));
            EXPECT_EQ(result.binaryFrameBytes(index), c.binary[index].second);
            // An owner is something certain ID3 frames carry; an APE item has none, so it must be
            // absent, not empty.
            EXPECT_EQ(result.binaryFrameOwner(index), std::nullopt);
        }
        EXPECT_EQ(result.warningCount(), 0u);
    }
}

TEST(ApeTags, LargerThanTheTailTakesOneMoreRead) {
    const std::string lyrics(9000, 'l');
    // The title comes after the 9,000-byte lyrics, so it is found only if the long item is stepped
    // over correctly. Comparing the whole lyrics value catches a text that was cut short.
    const Bytes file = mpegAudio(60) + apeTag(2000, {{"Lyrics", lyrics}, {"Title", "Long"}}, true);
    mp3s::Result result = readBytes(file);
    EXPECT_EQ(tagOf(result, "title"), "Long");
    EXPECT_EQ(tagOf(result, "lyrics"), lyrics);
}

}  // namespace

namespace {

TEST(AppendedTag, ReadWithTheSameModelAndAfterTheFirstTag) {
    // A tag after the audio cannot be found from the file's start. The footer, which ID3v2.4
    // added, lets a reader recognise it from behind and go back by its size.
    const Bytes appended = Id3v2Builder(4)
                               .footer()
                               .frame("TIT2", textBody(3, "Appended Title"))
                               .frame("TALB", textBody(3, "Appended Album"))
                               .frame("APIC", pictureBody("image/png", 3, "", pngImage(8, 8, 100)))
                               .build();
    const Bytes ape = apeTag(2000, {{"Album", "Ape Album"}, {"Composer", "Ape Composer"}}, false);
    Id3v1Fields trailer;
    trailer.artist = "Trailer Artist";
    trailer.album = "Trailer Album";
    const Bytes start = Id3v2Builder(3).frame("TIT2", latin1Body("First Title")).build();
    // Each key has a different winner: the title is in both ID3v2 tags and the first one wins, the
    // album is in the appended, APE and ID3v1 tags and the appended one wins, the composer is only
    // in APE and the artist only in ID3v1.
    mp3s::Result result = readBytes(start + mpegAudio(2) + appended + ape + id3v1(trailer));
    EXPECT_EQ(result.status(), MP3S_OK);
    EXPECT_EQ(tagOf(result, "title"), "First Title");
    EXPECT_EQ(tagOf(result, "album"), "Appended Album");
    EXPECT_EQ(tagOf(result, "composer"), "Ape Composer");
    EXPECT_EQ(tagOf(result, "artist"), "Trailer Artist");
    // The only picture is in the appended tag, so pictures are gathered from there too, even
    // though another ID3v2 tag stands at the start.
    EXPECT_EQ(mp3sPictureCount(result.get()), 1u);
    // Alone at the end, it is the file's tag.
    mp3s::Result alone = readBytes(mpegAudio(2) + appended);
    EXPECT_EQ(alone.status(), MP3S_OK);
    EXPECT_EQ(tagOf(alone, "title"), "Appended Title");
}

}  // namespace

namespace {

TEST(Keys, IdentifiersAndItemKeysThatAreNotTextMakeNoKey) {
    // A frame whose identifier has a byte past ASCII, and an APE item key with one.
    const Bytes file = Id3v2Builder(4)
                           .frame("TXX\xB2", textBody(3, "odd"))
                           .frame("TIT2", textBody(3, "after the odd one"))
                           .build() +
                       mpegAudio(2) + apeTag(2000, {{"Caf\xE9", "x"}, {"Album", "Kept"}}, false);
    mp3s::Result result = readBytes(file);
    // The two odd entries are dropped without a key of any kind, and reading goes on behind them:
    // the title follows the odd frame, and the album follows the odd item.
    ASSERT_EQ(result.tagCount(), 2u);
    EXPECT_EQ(tagOf(result, "title"), "after the odd one");
    EXPECT_EQ(tagOf(result, "album"), "Kept");
}

}  // namespace

namespace {

TEST(Pictures, LatinOneBytesInMimeTypesAndChapterIdsComeOutAsText) {
    // The byte 0xE9 is "é" in Windows-1252 but is not valid UTF-8 where it stands here. Passed
    // through unchanged it would make the text invalid, so it must come out as the two bytes C3
    // A9.
    const Bytes file = Id3v2Builder(3)
                           .frame("APIC", pictureBody("image/j\xE9pg", 3, "", pngImage(4, 4, 64)))
                           .frame("CHAP", chapterBody("ch\xE9", 0, 10, {}))
                           .build() +
                       mpegAudio(2);
    mp3s::Result result = readBytes(file);
    ASSERT_EQ(mp3sPictureCount(result.get()), 1u);
    ASSERT_EQ(mp3sChapterCount(result.get()), 1u);
    // Decoded as the file's other legacy texts are: Windows-1252 when nothing tells otherwise.
    EXPECT_STREQ(mp3sPictureMime(result.get(), 0), "image/j\xC3\xA9pg");
    EXPECT_STREQ(mp3sChapterId(result.get(), 0), "ch\xC3\xA9");
}

}  // namespace
