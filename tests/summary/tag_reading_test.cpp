// tag_reading_test.cpp -- the tag read once through the model gives the texts the reader's
// handlers give, in few reads, and never reads a body nobody asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file/arena_host.hpp"
#include "bytes/file_bytes.hpp"
#include "id3/frame_kinds.hpp"
#include "file/raw_view.hpp"
#include "tag_builder.hpp"
#include "tags/tag_reading.hpp"

using namespace mp3s_impl;
using namespace mp3test;

namespace {

// A null text becomes "(null)", which keeps a missing text apart from an empty one in the
// comparisons and never builds a std::string from a null pointer.
std::string textOr(const char *text) { return text != nullptr ? text : "(null)"; }

// The source points into the storage of `file` and copies nothing, so `file` must outlive the
// source and whatever reads through it, and must not be resized meanwhile.
ByteSource sourceOf(const Bytes &file) {
    ByteSource source;
    source.data = file.data();
    source.size = static_cast<int64_t>(file.size());
    return source;
}

// A file's head, tail and tag region held as a read holds them, the region reaching
// `afterTag` bytes past the tag.
struct HeldTag {
    // The checks are EXPECT, since gtest's ASSERT macros return from the function and can't stand
    // in a constructor. A failed read or header is therefore recorded, and the steps after it
    // still run.
    HeldTag(const Bytes &file, uint64_t afterTag) : source(sourceOf(file)), bytes(source) {
        EXPECT_TRUE(bytes.readHead());
        EXPECT_TRUE(bytes.readTail());
        EXPECT_TRUE(mp3::readTagHeader(mp3::ByteView(bytes.head(), bytes.headSize()), header));
        // The size is widened to 64 bits before the sum, so a large tag size can't wrap round. The
        // minimum keeps the region inside the file when the tag or `afterTag` would reach past its
        // end.
        const uint64_t regionEnd =
            std::min<uint64_t>(mp3::kTagHeaderSize + uint64_t{header.tagSize} + afterTag, file.size());
        // The second argument is the limit past which the region's bytes read as zero. With both
        // the same, no part of the region is cut off that way.
        bytes.holdRegion(regionEnd, regionEnd);
    }

    // `source` must stay declared before `bytes`: members are built in the order of declaration,
    // and `bytes` is built from `source`.
    ByteSource source;
    FileBytes bytes;
    mp3::TagHeader header;
};

// A frame's values joined as the reader joins them.
std::string joined(const TagFrames &frames, const TagFrame &frame) {
    std::string text;
    // All frames share one array of values, and a frame's own lie side by side in it. With
    // firstValue 5 and valueCount 2, the result is values[5], a slash, then values[6]; a frame
    // with no values gives an empty text.
    for (uint32_t index = 0; index < frame.valueCount; ++index) {
        if (index > 0) text += '/';
        text += frames.values[frame.firstValue + index];
    }
    return text;
}

// Whether the reader's property of this name comes from a text frame.
bool isTextFrame(const char *name) {
    // The two tables are parallel: one row number gives a property's name in FrameInfo and its
    // kind in kFrameKinds. The first row with the name decides, and a null or unknown name ends as
    // false.
    for (int32_t row = 0; row < MP3_FRAME_INFO_COUNT; ++row) {
        if (name != nullptr && std::string(FrameInfo[row].description) == name) {
            return mp3::kFrameKinds[row] == mp3::FrameKind::kText;
        }
    }
    return false;
}

// The frames of `file` (no trailer) through the model, and through the reader's entry points:
// every text frame that the reader's table knows gives, values joined, the reader's property.
void expectSameAsTheReader(const Bytes &file) {
    // With nothing held past the tag, the model has to find its frames in the tag region alone.
    HeldTag held(file, 0);
    TextPool modelTexts;
    TagFrames model;
    // A failed ASSERT leaves only this helper, which has to return void for that. The same goes
    // for the outcome check of the reader below.
    ASSERT_TRUE(readTagFrames(held.bytes, held.header, modelTexts, model));

    ArenaHost arena(UINT64_MAX);
    TextPool readerTexts;
    NameCache names;
    RawSummary reader;
    const ByteSource source = sourceOf(file);
    ViewStream view(source, ViewShape{0, source.size, source.size});
    ASSERT_EQ(readRawView(arena, view.stream(), readerTexts, names, reader), ReadOutcome::Copied);

    // Starts as the text textOr gives for null, so a tag without a title matches a reader that has
    // none.
    std::string title = "(null)";
    std::vector<std::string> texts;
    for (const TagFrame &frame : model.frames) {
        const std::string identifier(frame.identifier);
        // A later TIT2 replaces an earlier one: in v23_every_kind the title ends as "Second
        // Title", and the reader must agree.
        if (identifier == "TIT2") title = joined(model, frame);
        // The title is compared on its own and TLAN is left out. The other text frames keep their
        // order in the tag, and as the lists are compared as vectors, order and repeats count too.
        if (frame.shape != FrameShape::kText || identifier == "TIT2" || identifier == "TLAN") continue;
        texts.push_back(joined(model, frame));
    }
    std::vector<std::string> readerTextsSeen;
    for (const RawProperty &property : reader.properties) {
        // Properties that come from other kinds of frame are dropped here, to match the shape
        // filter on the model's side.
        if (isTextFrame(property.name)) {
            readerTextsSeen.push_back(textOr(property.text));
        }
    }
    EXPECT_EQ(title, textOr(reader.title));
    EXPECT_EQ(texts, readerTextsSeen);
    EXPECT_EQ(model.codePage, reader.codePage);
}

// `tag` is a plain function pointer, so a case's bytes are built when its test runs; the lambdas
// in the table may capture nothing. `name` becomes part of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct ParityCase {
    const char *name;
    Bytes (*tag)();
};

const ParityCase kParityCases[] = {
    {"v22_texts", [] {
         return Id3v2Builder(2).frame("TT2", latin1Body("Two Two")).frame("TP1", latin1Body("Artist"))
             .frame("COM", commentBody(0, "eng", "", "said")).build();
     }},
    {"v23_every_kind", [] {
         return Id3v2Builder(3)
             .frame("TIT2", textBody(1, "Überraschung"))
             .frame("TIT2", textBody(0, "Second Title"))
             .frame("TPE1", textBody(1, "One"))
             .frame("TXXX", userTextBody(1, "MOOD", "calm"))
             .frame("TXXX", userTextBody(0, "", "bare"))
             .frame("WXXX", userUrlBody(0, "home", "http://example.org"))
             .frame("WOAR", latin1Body("http://artist.example"))
             .frame("USLT", commentBody(0, "eng", "", "la la"))
             .frame("USER", bytesOf("\x00" "engterms"))
             .frame("PRIV", bytesOf("\x00owner\x00\x01\x02"))
             .frame("APIC", pictureBody("image/png", 3, "", Bytes(300, 0x89)))
             .frame("TLAN", latin1Body("rus"))
             .padding(64)
             .build();
     }},
    {"comments_by_rank", [] {
         return Id3v2Builder(3)
             .frame("COMM", commentBody(0, "eng", "", "people wrote"))
             .frame("COMM", commentBody(0, "eng", "note", "described"))
             .frame("COMM", commentBody(0, "eng", "iTunNORM", " 0000"))
             .build();
     }},
    {"v24_values_flags_and_sizes", [] {
         // The lengths are given because a zero byte would end a plain literal: "Beta", zero,
         // "Gamma" is 10 bytes and is joined as "Beta/Gamma". The size 300 is above 127 on
         // purpose: its low bytes 01 2C mean 300 as a plain number, but 172 when read as seven
         // bits a byte, and a wrong reading would lose the frame after it.
         return Id3v2Builder(4)
             .frame("TPE1", textBody(3, std::string("Beta\0Gamma", 10)))
             .frame("TCON", textBody(1, std::string("Rock\0Pop", 8)))
             .frame("TALB", latin1Body("Grouped"), 0x0040)
             .frame("TCOM", latin1Body("With length"), 0x0001)
             .frame("TEXT", latin1Body(std::string("\xFF\xE0 unsync", 9)), 0x0002)
             .frameWithSize("TIT2", latin1Body(std::string(299, 'T')), 300, true)
             .frame("TPE2", latin1Body("After the plain size"))
             .build();
     }},
    {"v23_unsynchronised_with_extended_header", [] {
         // FF followed by FF is a pair that unsynchronisation splits with a zero byte, so the
         // title is right only if that byte is taken out again.
         return Id3v2Builder(3)
             .extendedHeader()
             .frame("TIT2", latin1Body(std::string("\xFF\xFF title", 8)))
             .frame("TPE1", latin1Body("Artist"))
             .unsynchronise()
             .build();
     }},
    {"incomplete_last_frame", [] {
         // The last frame states 4000 bytes and has only a few. No expected text is written down
         // here: the model and the reader have to treat the cut frame alike.
         return Id3v2Builder(3).frame("TIT2", latin1Body("Whole"))
             .frameWithSize("TPE1", latin1Body("cut"), 4000).build();
     }},
};

class Parity : public ::testing::TestWithParam<ParityCase> {};

TEST_P(Parity, ModelGivesWhatTheReadersHandlersGive) {
    expectSameAsTheReader(GetParam().tag() + mpegAudio(2));
}

INSTANTIATE_TEST_SUITE_P(Tags, Parity, ::testing::ValuesIn(kParityCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The file's reads and the bytes they take, with `picture` bytes of image in the tag.
struct ReadCost {
    unsigned reads;
    uint64_t bytes;
    std::string title;
    std::string artist;
};

// The title stands before the picture and the artist after it, so the artist is found only if the
// walk steps over the picture by exactly its size.
ReadCost costOf(uint8_t version, size_t picture, const Bytes &trailer) {
    const Bytes file = Id3v2Builder(version)
                           .frame("TIT2", latin1Body("Before"))
                           .frame("APIC", pictureBody("image/jpeg", 3, "", Bytes(picture, 0xAB)))
                           .frame("TPE1", latin1Body("After"))
                           .padding(512)
                           .build() +
                       mpegAudio(60) + trailer;  // past the head
    HeldTag held(file, FileBytes::kTailBytes);
    TextPool texts;
    TagFrames frames;
    EXPECT_TRUE(readTagFrames(held.bytes, held.header, texts, frames));
    // The counts include the head and tail reads made by HeldTag. "(none)" stays in place for a
    // frame that was not found.
    ReadCost cost{held.bytes.readCount(), held.bytes.bytesRead(), "(none)", "(none)"};
    for (const TagFrame &frame : frames.frames) {
        if (std::string(frame.identifier) == "TIT2") cost.title = joined(frames, frame);
        if (std::string(frame.identifier) == "TPE1") cost.artist = joined(frames, frame);
    }
    return cost;
}

// Two reads are the head and the tail, so walking the whole tag, picture included, added none.
TEST(Reads, SmallTagTakesTheHeadAndTheTail) {
    const ReadCost cost = costOf(3, 1000, id3v1(sampleId3v1()));
    EXPECT_EQ(cost.reads, 2u);
    EXPECT_EQ(cost.title, "Before");
    EXPECT_EQ(cost.artist, "After");
}

// Both versions are tried because ID3v2.3 stores a frame's size as a plain number and ID3v2.4 as
// seven bits a byte. Five reads leave at most three beyond the head and the tail, and the byte
// limit is a tenth of the picture.
TEST(Reads, LargePictureIsSkippedNotRead) {
    for (const uint8_t version : {3, 4}) {
        // A uint8_t would be printed as a character, so it is widened to show as a number.
        SCOPED_TRACE(int{version});
        const ReadCost cost = costOf(version, 10 * 1000 * 1000, id3v1(sampleId3v1()));
        EXPECT_LE(cost.reads, 5u);
        EXPECT_LT(cost.bytes, 1000u * 1000u);
        EXPECT_EQ(cost.title, "Before");
        EXPECT_EQ(cost.artist, "After");
    }
}

// A large GEOB's description is read, its object never.
TEST(Reads, LargeBinaryObjectGivesItsDescriptionUnread) {
    // Braces make one zero byte, parentheses a run of equal bytes. The body is the encoding byte,
    // then type, file name and description, each ended by a zero, then the object: 47 bytes before
    // the 10,000,000.
    const Bytes object = Bytes{0} + bytesOf("application/octet-stream") + Bytes{0} + bytesOf("f.bin") +
                         Bytes{0} + bytesOf("Serato Markers") + Bytes{0} + Bytes(10 * 1000 * 1000, 0xCD);
    const Bytes file = Id3v2Builder(3)
                           .frame("GEOB", object)
                           .frame("TPE1", latin1Body("After"))
                           .build() +
                       mpegAudio(60);
    HeldTag held(file, FileBytes::kTailBytes);
    TextPool texts;
    TagFrames frames;
    ASSERT_TRUE(readTagFrames(held.bytes, held.header, texts, frames));
    EXPECT_LT(held.bytes.bytesRead(), 1000u * 1000u);
    ASSERT_EQ(frames.frames.size(), 2u);
    EXPECT_STREQ(frames.frames[0].descriptor, "Serato Markers");
    // The frame reports its whole body, 10,000,047 bytes, though most of them were never read.
    EXPECT_EQ(frames.frames[0].bytes, object.size());
    EXPECT_EQ(joined(frames, frames.frames[1]), "After");
}

TEST(Reads, RangesTheHeadOrTheTailHoldCostNoRead) {
    Bytes file(64 * 1024);
    // An odd multiplier makes the bytes repeat only after 256, so a range taken a few bytes off
    // does not match.
    for (size_t index = 0; index < file.size(); ++index) file[index] = static_cast<uint8_t>(index * 13);
    const ByteSource source = sourceOf(file);
    FileBytes bytes(source);
    ASSERT_TRUE(bytes.readHead());
    ASSERT_TRUE(bytes.readTail());
    EXPECT_EQ(bytes.readCount(), 2u);
    std::vector<unsigned char> range;
    // The counts add up from row to row, so the rows depend on their order. The fifth has five
    // bytes on each side of the head's end, and the last begins one byte before the tail; each
    // costs one read.
    const struct {
        size_t offset;
        size_t count;
        unsigned reads;  // the reads so far
    } cases[] = {
        {1745, 10, 2},                            // in the head: a second tag's header after a small first
        {FileBytes::kFirstHeadBytes - 10, 10, 2}, // the head's last bytes
        {file.size() - 200, 200, 2},              // in the tail
        {file.size() - FileBytes::kTailBytes, FileBytes::kTailBytes, 2},
        {FileBytes::kFirstHeadBytes - 5, 10, 3},  // past the head: read
        {file.size() - FileBytes::kTailBytes - 1, 2, 4},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(bytes.readRange(c.offset, c.count, range));
        EXPECT_EQ(bytes.readCount(), c.reads) << c.offset;
        EXPECT_TRUE(std::equal(range.begin(), range.end(), file.begin() + static_cast<long>(c.offset))) << c.offset;
    }
}

// The head's first read is short of 16 KiB; extending it reads the rest once, and nothing
// when the first read met the file's end.
TEST(Reads, TheHeadExtendsToItsWholeSizeInOneMoreRead) {
    const struct {
        size_t fileSize;
        unsigned reads;  // after readHead and two extendHead calls
        size_t headSize;
    } cases[] = {
        {64 * 1024, 2, FileBytes::kHeadBytes},
        {FileBytes::kFirstHeadBytes + 100, 2, FileBytes::kFirstHeadBytes + 100},
        {FileBytes::kFirstHeadBytes, 1, FileBytes::kFirstHeadBytes},
        {300, 1, 300},
    };
    for (const auto &c : cases) {
        Bytes file(c.fileSize);
        for (size_t index = 0; index < file.size(); ++index) file[index] = static_cast<uint8_t>(index * 11);
        const ByteSource source = sourceOf(file);
        FileBytes bytes(source);
        ASSERT_TRUE(bytes.readHead());
        EXPECT_EQ(bytes.headSize(), std::min(c.fileSize, FileBytes::kFirstHeadBytes)) << c.fileSize;
        ASSERT_TRUE(bytes.extendHead());
        // The second call must find nothing to do: another read would make the first row's count
        // 3.
        ASSERT_TRUE(bytes.extendHead());
        EXPECT_EQ(bytes.readCount(), c.reads) << c.fileSize;
        // ASSERT, because the next line compares as many bytes of the file as the head says it
        // has.
        ASSERT_EQ(bytes.headSize(), c.headSize) << c.fileSize;
        EXPECT_TRUE(std::equal(bytes.head(), bytes.head() + bytes.headSize(), file.begin())) << c.fileSize;
    }
}

TEST(Reads, RegionGapsAreReadOnceInLargePieces) {
    Bytes file(300 * 1024);
    for (size_t index = 0; index < file.size(); ++index) file[index] = static_cast<uint8_t>(index * 7);
    const ByteSource source = sourceOf(file);
    FileBytes bytes(source);
    ASSERT_TRUE(bytes.readHead());
    bytes.holdRegion(file.size(), 200 * 1024);  // past 200 KiB the bytes read as zero
    // One read for the head and one for this piece; the tail is not read in this test.
    ASSERT_TRUE(bytes.ensure(100 * 1024, 10));
    // These bytes run past the ten asked for above, so they are present only because that read
    // took a larger piece.
    ASSERT_TRUE(bytes.ensure(100 * 1024 + 5, 20));  // present already
    EXPECT_EQ(bytes.readCount(), 2u);
    // One gap lies between the head and the piece, the other between the piece and 200 KiB.
    // Nothing is read above that limit, so the count grows by two, to 4.
    ASSERT_TRUE(bytes.ensure(0, file.size()));  // the two gaps left below 200 KiB
    EXPECT_EQ(bytes.readCount(), 4u);
    for (const size_t offset : {size_t{5}, size_t{20000}, size_t{100 * 1024 + 3}, size_t{190 * 1024}}) {
        EXPECT_EQ(bytes.region()[offset], file[offset]) << offset;
    }
    EXPECT_EQ(bytes.region()[250 * 1024], 0);
    // The zeros above the limit were asked for, so they do not count as a file that ended early.
    EXPECT_FALSE(bytes.cameUpShort());
}

}  // namespace
