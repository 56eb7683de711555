// tag_layout_test.cpp -- frame layouts by version, extended headers, unsynchronisation, frame flags.
#include <gtest/gtest.h>

#include "fake_host.hpp"
#include "id3/unsynchronisation.hpp"
#include "summary_view.hpp"
#include "tag_builder.hpp"

using namespace mp3test;

namespace {

// Builds ID3v2 tags byte by byte, runs the summary extraction over them and compares the title,
// comments, code page and property list that come out. walk() is the common path: it puts one tag
// ahead of some MPEG audio, extracts, checks the host's block count and returns the results as a
// Walked, which the tests then compare. The cases cover how frame sizes are read in each version,
// extended headers, unsynchronisation, frame flags and texts with several values. Undoing
// unsynchronisation is also tested directly on byte arrays, and the recovery of plain sizes in
// v2.4 tags has a parameterised suite.
struct Walked {
    std::string title;
    std::string comments;
    uint32_t codePage;
    std::vector<Property> properties;
};

// Extraction must return 1 even for tags that yield no frames, so a tag that cannot be read shows
// up as "<null>" or missing properties, not as a failed call.
Walked walk(const Bytes &tag) {
    FakeHost host;
    MemoryStream stream(tag + mpegAudio(1));
    BoundContext context(host, stream);
    EXPECT_EQ(mp3ExtractID3Summary(context.get()), 1);
    // Counts the blocks still held: one in any case, one for each text that is set, and for a
    // property list two plus two per entry. A tag giving a title and three properties must leave 1
    // + 1 + 2 + 6 = 10, so a scratch buffer that was not released makes the count too high.
    EXPECT_EQ(host.liveBlocks(), 1u + (context->summary.title != nullptr) +
                                     (context->summary.comments != nullptr) +
                                     (context->summary.userDefs != nullptr
                                          ? 2u + 2u * context->summary.userDefs->count
                                          : 0u));
    // The strings are built here, while the context and host still exist; both are gone once the
    // function returns.
    return {textOf(context->summary.title), textOf(context->summary.comments),
            context->summary.codePage, propertiesOf(context->summary)};
}

// The placeholder keeps an empty list from being indexed, so a missing property fails as a plain
// text mismatch.
std::string firstValue(const Walked &walked) {
    return walked.properties.empty() ? "<none>" : walked.properties[0].text;
}

}  // namespace

// PIC and XXX give no property but must not end the walk, as TYE after them is still expected. The
// title, comment and language frames fill their own fields, which leaves three properties from
// TP1, TXX and TYE, in tag order.
TEST(TagLayout, Id3v22FramesMapToTheirSuccessors) {
    const Walked walked = walk(Id3v2Builder(2)
                                   .frame("TT2", latin1Body("Old title"))
                                   .frame("TP1", textBody(1, "Old artist"))
                                   .frame("PIC", Bytes(100, 0xFF))
                                   .frame("COM", commentBody(0, "eng", "", "Old comment"))
                                   .frame("TLA", latin1Body("rus"))
                                   .frame("TXX", userTextBody(0, "KEY", "value"))
                                   .frame("TYE", latin1Body("1987"))
                                   .frame("XXX", latin1Body("unknown"))
                                   .padding(10)
                                   .build());
    EXPECT_EQ(walked.title, "Old title");
    EXPECT_EQ(walked.comments, "Old comment");
    // The language "rus" selects code page 1251, the pair held in the CodePage table.
    EXPECT_EQ(walked.codePage, 1251u);
    ASSERT_EQ(walked.properties.size(), 3u);
    EXPECT_EQ(walked.properties[0].name, "Lead performer(s)/Soloist(s)");
    EXPECT_EQ(walked.properties[0].text, "Old artist");
    EXPECT_EQ(walked.properties[1].text, "KEY=value");
    EXPECT_EQ(walked.properties[2].name, "Year ");
}

// In v2.2 the header flag 0x40 means that the whole tag is compressed, while from v2.3 on the same
// bit announces an extended header. The flag therefore has to be judged together with the version.
TEST(TagLayout, Id3v22CompressedTagYieldsNoFrames) {
    const Walked walked =
        walk(Id3v2Builder(2).flags(0x40).frame("TT2", latin1Body("Title")).build());
    EXPECT_EQ(walked.title, "<null>");
}

TEST(TagLayout, Id3v23SizesArePlain) {
    // 300 bytes: a synchsafe reading of 00 00 01 2C would give 172.
    const std::string long300(299, 'a');
    // The encoding byte plus 299 letters make the 300. "After" is found only if the walk moves on
    // by the full plain size.
    const Walked walked = walk(Id3v2Builder(3)
                                   .frame("TPE1", latin1Body(long300))
                                   .frame("TIT2", latin1Body("After"))
                                   .build());
    EXPECT_EQ(firstValue(walked), long300);
    EXPECT_EQ(walked.title, "After");
}

// Each body is one encoding byte longer than its text. 300 is stored as 00 00 02 2C, which read
// plainly would be 556; 20001 is stored as 00 01 1C 21, which read plainly would be 72737 and run
// past the tag.
TEST(TagLayout, Id3v24SizesAreSynchsafeAndLargeFramesStaySo) {
    const std::string long300(299, 'b');
    const Walked walked = walk(Id3v2Builder(4)
                                   .frame("TPE1", latin1Body(long300))
                                   .frame("TIT2", latin1Body("After"))
                                   .frame("TALB", latin1Body(std::string(20000, 'c')))
                                   .padding(20)
                                   .build());
    EXPECT_EQ(firstValue(walked), long300);
    EXPECT_EQ(walked.title, "After");
    ASSERT_EQ(walked.properties.size(), 2u);
    EXPECT_EQ(walked.properties[1].text.size(), 20000u);
}

TEST(TagLayout, OtherVersionsReadAsId3v24) {
    for (uint8_t version : {0, 1, 5, 0xFF}) {
        SCOPED_TRACE(int(version));
        Bytes tag = Id3v2Builder(4).frame("TIT2", latin1Body(std::string(200, 't'))).build();
        // Byte 3 of the tag header is the major version. The body of 201 bytes is stored as 00 00
        // 01 49, which a plain reading would take as 329, more than the tag holds, so the title
        // appears only if the v2.4 rules are used.
        tag[3] = version;
        EXPECT_EQ(walk(tag).title, std::string(200, 't'));
    }
}

// The choice between the two readings is made anew for each frame: TPE3 has a true synchsafe size
// although its neighbours were written plainly. The last size, 5, is below 128 and reads the same
// either way.
TEST(TagLayout, Id3v24WithPlainSizesIsRecoveredPerFrame) {
    const std::string long300(299, 'p');
    // Plain sizes: 300 lands nowhere read as synchsafe; 128 has a byte no synchsafe size has.
    const Walked walked =
        walk(Id3v2Builder(4)
                 .frameWithSize("TPE1", latin1Body(long300), 300, true)            // 00 00 01 2C
                 .frameWithSize("TPE2", latin1Body(std::string(127, 'q')), 128, true)  // 00 00 00 80
                 .frame("TPE3", latin1Body(std::string(200, 'r')))                 // synchsafe
                 .frameWithSize("TIT2", latin1Body("Last"), 5, true)
                 .padding(30)
                 .build());
    ASSERT_EQ(walked.properties.size(), 3u);
    EXPECT_EQ(walked.properties[0].text, long300);
    EXPECT_EQ(walked.properties[1].text, std::string(127, 'q'));
    EXPECT_EQ(walked.properties[2].text, std::string(200, 'r'));
    EXPECT_EQ(walked.title, "Last");
}

TEST(TagLayout, Id3v24PlainReadingMustLandWellToWin) {
    // Synchsafe 00 00 01 2C is 172; there the tag holds a frame identifier,
    // so it is kept even though 300 would land at the end of the tag.
    const Bytes body = latin1Body(std::string(171, 'a')) + Bytes{'T', 'I', 'T', '2', 0, 0, 0, 2, 0, 0, 0, 'Z'} +
                       Bytes(300 - 172 - 12, 'z');
    ASSERT_EQ(body.size(), 300u);
    // Writing 172 as synchsafe gives 00 00 01 2C, the very bytes of a plain 300, so the size field
    // alone cannot settle it. The identifier at byte 172 decides, and the walk then reads the
    // inner TIT2 as a frame of its own.
    const Walked walked = walk(Id3v2Builder(4).frameWithSize("TPE1", body, 172).build());
    EXPECT_EQ(walked.title, "Z");
    EXPECT_EQ(firstValue(walked), std::string(171, 'a'));
}

TEST(TagLayout, ExtendedHeaderIsSkipped) {
    for (uint8_t version : {3, 4}) {
        SCOPED_TRACE(int(version));
        const Walked walked = walk(Id3v2Builder(version)
                                       .extendedHeader(6)
                                       .frame("TIT2", latin1Body("Behind"))
                                       .build());
        EXPECT_EQ(walked.title, "Behind");
    }
}

// In the first tag the bytes "TIT2" stand where the extended header's size would be, and must be
// taken as a frame instead. In the second, 00 7F 00 00 is 8323072 read plainly and 2080768 read as
// synchsafe; both exceed the tag, so no frame is read from it.
TEST(TagLayout, ExtendedHeaderFlagWithoutHeader) {
    for (uint8_t version : {3, 4}) {
        SCOPED_TRACE(int(version));
        // The flag is set but a frame follows the tag header at once.
        EXPECT_EQ(walk(Id3v2Builder(version).flags(0x40).frame("TIT2", latin1Body("Direct")).build())
                      .title,
                  "Direct");
        // An extended header claiming more than the tag holds.
        EXPECT_EQ(walk(Id3v2Builder(version)
                           .flags(0x40)
                           .raw(Bytes{0, 0x7F, 0, 0})
                           .frame("TIT2", latin1Body("Unreached"))
                           .build())
                      .title,
                  "<null>");
    }
}

TEST(TagLayout, WholeTagUnsynchronisation) {
    // FF bytes in the text force unsynchronisation to insert zero bytes.
    const std::string text = "\xFF\xE0\xFF";
    for (uint8_t version : {2, 3}) {
        SCOPED_TRACE(int(version));
        Id3v2Builder builder(version);
        // A v2.2 tag has no extended header. In v2.3 it is added before unsynchronise(), because
        // there the scheme covers the tag body as a whole, this header and the frame headers
        // included.
        if (version == 3) builder.extendedHeader(6);
        builder.frame(version == 2 ? "TT2" : "TIT2", latin1Body(text))
            .frame(version == 2 ? "TP1" : "TPE1", latin1Body("\xFF"))
            .unsynchronise();
        const Walked walked = walk(builder.build());
        EXPECT_EQ(walked.title, text);
        EXPECT_EQ(firstValue(walked), "\xFF");
    }
}

// The extra fields stand before the text in a fixed order: the group byte, then the four-byte data
// length. 0x0043 combines 0x40, 0x02 and 0x01, so five bytes must be dropped ahead of the text and
// the rest freed of inserted zeros. With 0x0041 and an empty body nothing remains after those five
// bytes, so TCON gives no property.
TEST(TagLayout, Id3v24FrameFlags) {
    const std::string text = "\xFF\xF0 unsynced \xFF";
    const Walked walked =
        walk(Id3v2Builder(4)
                 .frame("TIT2", latin1Body(text), 0x0002)           // per-frame unsynchronisation
                 .frame("TPE1", latin1Body("grouped"), 0x0040)      // group byte
                 .frame("TPE2", latin1Body("length"), 0x0001)       // data-length indicator
                 .frame("TPE3", latin1Body("\xFF\xFF all"), 0x0043)  // all three, in order
                 .frame("TPE4", latin1Body("packed"), 0x0008)       // compressed: skipped
                 .frame("TCOM", latin1Body("secret"), 0x0004)       // encrypted: skipped
                 .frame("TCON", Bytes{}, 0x0041)                    // nothing left: passed over
                 .build());
    EXPECT_EQ(walked.title, text);
    ASSERT_EQ(walked.properties.size(), 3u);
    EXPECT_EQ(walked.properties[0].text, "grouped");
    EXPECT_EQ(walked.properties[1].text, "length");
    EXPECT_EQ(walked.properties[2].text, "\xFF\xFF all");
}

// The frame size counts the bytes as stored. The body has 12 bytes, one zero is inserted between
// FF and E1, and the size is written as 13; the tag header's 0x80 is the sole sign that the zero
// must be taken out.
TEST(TagLayout, Id3v24TagUnsynchronisationAppliesPerFrame) {
    const std::string text = "\xFF\xE1 tag flag";
    // Frames written with unsynchronised bodies but no frame flag.
    const Walked walked = walk(Id3v2Builder(4)
                                   .flags(0x80)
                                   .frameWithSize("TIT2", unsynchronised(latin1Body(text)),
                                                  uint32_t(unsynchronised(latin1Body(text)).size()))
                                   .build());
    EXPECT_EQ(walked.title, text);
}

// The flag bits differ from v2.4: here 0x0040 marks encryption, where v2.4 uses it for the group
// byte, and grouping is 0x0020. Frames that cannot be read are stepped over, so TIT2 behind them
// is still found.
TEST(TagLayout, Id3v23FrameFlags) {
    const Walked walked = walk(Id3v2Builder(3)
                                   .frame("TPE1", latin1Body("grouped"), 0x0020)
                                   .frame("TPE2", latin1Body("packed"), 0x0080)
                                   .frame("TPE3", latin1Body("secret"), 0x0040)
                                   .frame("TIT2", latin1Body("plain"))
                                   .build());
    EXPECT_EQ(walked.title, "plain");
    ASSERT_EQ(walked.properties.size(), 1u);
    EXPECT_EQ(walked.properties[0].text, "grouped");
}

TEST(Unsynchronisation, UndoesInPlace) {
    struct Case {
        Bytes in;
        Bytes out;
    };
    const Case cases[] = {
        {{0xFF, 0x00, 0xE0}, {0xFF, 0xE0}},
        {{0xFF, 0x00, 0x00}, {0xFF, 0x00}},
        {{0xFF, 0x00, 0xFF, 0x00}, {0xFF, 0xFF}},
        {{0x12, 0xFF}, {0x12, 0xFF}},  // a final FF stays
        {{0xFF, 0x01}, {0xFF, 0x01}},
        {{}, {}},
    };
    for (const Case &item : cases) {
        Bytes bytes = item.in;
        // The bytes are moved within the buffer and the new length is returned, so the tail has to
        // be cut off here. One zero goes per FF: FF 00 00 keeps its second zero and shrinks from
        // three bytes to two.
        bytes.resize(mp3::undoUnsynchronisation(bytes.data(), bytes.size()));
        EXPECT_EQ(bytes, item.out);
        // Going the other way may insert zeros but must not drop a byte.
        EXPECT_EQ(unsynchronised(item.out).size() >= item.out.size(), true);
    }
}

namespace {

// A title of `count` characters "x" in UTF-16 big-endian.
Bytes wideTitle(size_t count) { return textBody(2, std::string(count, 'x')); }

struct SizeRecoveryCase {
    const char *name;
    Bytes tag;
    std::string title;
    std::vector<std::string> properties;  // values in list order
};

// GoogleTest finds this function by the argument's type, so it must stay in the same namespace as
// the struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const SizeRecoveryCase &item, std::ostream *out) { *out << item.name; }

std::vector<SizeRecoveryCase> sizeRecoveryCases() {
    // At byte 172 the text reads as the identifier "LLLL", but the size after it would be four
    // more 4C bytes, far beyond the tag.
    const std::string capitals(299, 'L');
    const Bytes capitalsBody = latin1Body(capitals);  // 300 bytes: 00 00 01 2C, synchsafe 172
    // The two-byte units start at byte 1, so odd offsets hold their zero high bytes. The wrong
    // landing at 173 therefore looks like padding until the "x" behind it is seen.
    const Bytes wideBody = wideTitle(150);            // 301 bytes: 00 00 01 2D, synchsafe 173
    // A v2.3 body of 300 bytes whose byte 172 starts a frame header that fits.
    const Bytes framed = latin1Body(std::string(171, 'a')) +
                         Id3v2Builder(3).frame("TIT2", latin1Body("Z")).body() +
                         Bytes(300 - 172 - 12, 'z');
    // The second size of "plainSizeThenFrameAndPadding" is 201, stored as 00 00 00 C9; its high
    // bit already rules out a synchsafe reading. In the last case the embedded header's runs of
    // three zero bytes each become a single "/" in the expected text.
    return {
        // Four capitals inside the text are no frame: their size fits nowhere.
        {"capitalsInsideTheText",
         Id3v2Builder(4)
             .frameWithSize("TIT2", capitalsBody, 300, true)
             .frame("TPE1", latin1Body("next"))
             .build(),
         capitals,
         {"next"}},
        {"capitalsInsideTheTextAtTheEnd",
         Id3v2Builder(4).frameWithSize("TIT2", capitalsBody, 300, true).build(),
         capitals,
         {}},
        // A zero byte of UTF-16 inside the text is no padding: text follows it.
        {"zeroByteInsideTheText",
         Id3v2Builder(4)
             .frameWithSize("TIT2", wideBody, 301, true)
             .frame("TPE1", latin1Body("after"))
             .padding(8)
             .build(),
         std::string(150, 'x'),
         {"after"}},
        // Padding that runs to the end of the tag is a landing place.
        {"plainSizeThenPadding",
         Id3v2Builder(4)
             .frameWithSize("TIT2", latin1Body(std::string(299, 't')), 300, true)
             .padding(64)
             .build(),
         std::string(299, 't'),
         {}},
        {"plainSizeThenFrameAndPadding",
         Id3v2Builder(4)
             .frameWithSize("TIT2", wideBody, 301, true)
             .frameWithSize("TPE1", latin1Body(std::string(200, 'p')), 201, true)
             .padding(40)
             .build(),
         std::string(150, 'x'),
         {std::string(200, 'p')}},
        // ID3v2.3 sizes are plain even where the synchsafe reading would land well.
        {"v23SizeIsPlainThoughSynchsafeLands",
         Id3v2Builder(3).frame("TPE1", framed).frame("TIT2", latin1Body("real")).build(),
         "real",
         // The frame header inside the text reads as values around its zero bytes.
         {std::string(171, 'a') + "TIT2/\x02/Z" + std::string(116, 'z')}},
    };
}

class SizeRecovery : public testing::TestWithParam<SizeRecoveryCase> {};

// The title and the property behind it are checked together, since a wrong size would cut the
// first text short and also lose the frame that follows it.
TEST_P(SizeRecovery, LandsOnlyWhereATagCanGoOn) {
    const SizeRecoveryCase &item = GetParam();
    const Walked walked = walk(item.tag);
    EXPECT_EQ(walked.title, item.title);
    // This has to stop the test on a mismatch, because the loop indexes both lists with one
    // counter.
    ASSERT_EQ(walked.properties.size(), item.properties.size());
    for (size_t index = 0; index < item.properties.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(walked.properties[index].text.size(), item.properties[index].size());
        EXPECT_EQ(walked.properties[index].text, item.properties[index]);
    }
}

INSTANTIATE_TEST_SUITE_P(Id3v24PlainSizes, SizeRecovery, testing::ValuesIn(sizeRecoveryCases()),
                         [](const testing::TestParamInfo<SizeRecoveryCase> &info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them to be unique, which binds the name field of
                             // each case.
                             return std::string(info.param.name);
                         });

}  // namespace

// A mark in the swapped order overrides what encoding byte 2 says; one in the expected order, FE
// FF before "Big", is merely dropped. Reading "Two" as big-endian would turn its letters into
// other characters.
TEST(TagLayout, SwappedByteOrderMarkInUtf16BigEndianText) {
    // Encoding 2 followed by FF FE and little-endian text, as some taggers write it.
    const Walked walked = walk(Id3v2Builder(4)
                                   .frame("TIT2", Bytes{2} + encodeText(1, "Caf\xC3\xA9"))
                                   .frame("TPE1", Bytes{2} + encodeText(1, "One", true) +
                                                      Bytes{'T', 0, 'w', 0, 'o', 0})
                                   .frame("TALB", Bytes{2} + Bytes{0xFE, 0xFF} + encodeText(2, "Big"))
                                   .build());
    EXPECT_EQ(walked.title, "Caf\xC3\xA9");
    ASSERT_EQ(walked.properties.size(), 2u);
    // The second value has no mark of its own and keeps the first one's order.
    EXPECT_EQ(walked.properties[0].text, "One/Two");
    EXPECT_EQ(walked.properties[1].text, "Big");
}

TEST(TagLayout, SeveralValuesReadAlikeInEveryVersion) {
    struct Frames {
        const char *artist;
        const char *genre;
        const char *title;
        const char *user;
    };
    // The three-letter identifiers map to the same table rows as the later ones, which is why the
    // property names can be compared across versions too.
    const Frames v22 = {"TP1", "TCO", "TT2", "TXX"};
    const Frames later = {"TPE1", "TCON", "TIT2", "TXXX"};
    const std::string artists("Artist One\0Artist Two", 21);
    // As ID3v2.3 writes them: one text with "/" between the values.
    const Walked v23 = walk(Id3v2Builder(3)
                                .frame(later.artist, textBody(1, "Artist One/Artist Two"))
                                .frame(later.genre, latin1Body("Rock/Pop"))
                                .frame(later.title, latin1Body("Song/Remix"))
                                .frame(later.user, userTextBody(0, "KEY", "a/b"))
                                .build());
    for (uint8_t version : {2, 3, 4}) {
        SCOPED_TRACE(int(version));
        const Frames &names = version == 2 ? v22 : later;
        // The values are parted by zero bytes here, and each UTF-16 artist has its own byte order
        // mark. The genre text ends in a zero as well, which must not leave a "/" at the end. The
        // explicit lengths 9, 10 and 3 keep the strings from being cut at their first zero.
        const Walked walked =
            walk(Id3v2Builder(version)
                     .frame(names.artist, Bytes{1} + encodeText(1, "Artist One", true) +
                                              encodeText(1, "Artist Two", true))
                     .frame(names.genre, latin1Body(std::string("Rock\0Pop\0", 9)))
                     .frame(names.title, latin1Body(std::string("Song\0Remix", 10)))
                     .frame(names.user, userTextBody(0, "KEY", std::string("a\0b", 3)))
                     .build());
        EXPECT_EQ(walked.title, v23.title);
        ASSERT_EQ(walked.properties.size(), v23.properties.size());
        for (size_t index = 0; index < walked.properties.size(); ++index) {
            EXPECT_EQ(walked.properties[index].name, v23.properties[index].name);
            EXPECT_EQ(walked.properties[index].text, v23.properties[index].text);
        }
    }
    // The loop shows just that the versions agree; these checks fix what they agree on.
    EXPECT_EQ(v23.title, "Song/Remix");
    ASSERT_EQ(v23.properties.size(), 3u);
    EXPECT_EQ(v23.properties[0].text, "Artist One/Artist Two");
    EXPECT_EQ(v23.properties[1].text, "Rock/Pop");
    EXPECT_EQ(v23.properties[2].text, "KEY=a/b");
}
