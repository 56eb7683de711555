// walker_test.cpp -- reading the tag into one buffer and walking its frames.
#include <gtest/gtest.h>

#include "fake_host.hpp"
#include "summary_view.hpp"
#include "tag_builder.hpp"

using namespace mp3test;

namespace {

// Walks the tag alone (no ID3v1 step) and returns the walker's result.
struct Walk {
    // BoundContext has already bound the stream and read the tag header when this returns, so
    // run() starts from a known tag size. Failures set on the stream or host afterwards hit the
    // walk alone.
    explicit Walk(const Bytes &file) : stream(file), context(host, stream) {}
    int32_t run() { return mp3ExtractID3Summary(context.get()); }
    std::vector<Property> properties() const { return propertiesOf(context->summary); }

    // The order of these members matters: context is built from host and stream, so it must come
    // after them, and it is then also destroyed before them.
    FakeHost host;
    MemoryStream stream;
    BoundContext context;
};

}  // namespace

// Title and comment go to fields of their own, and the language frame only selects the code page.
// The picture frame leaves no property. The artist and album frames become properties, and a
// repeated artist is kept as a second one, which gives three properties in all.
TEST(Walker, FramesBecomeSummaryFieldsAndPropertiesInTagOrder) {
    Walk walk(Id3v2Builder(4)
                  .frame("TPE1", latin1Body("Artist"))
                  .frame("TIT2", latin1Body("Title"))
                  .frame("APIC", Bytes(300, 0xFF))
                  .frame("TALB", latin1Body("Album"))
                  .frame("TLAN", latin1Body("eng"))
                  .frame("COMM", commentBody(0, "eng", "", "Words"))
                  .frame("TPE1", latin1Body("Second"))
                  .padding(50)
                  .build() +
              mpegAudio(1));
    EXPECT_EQ(walk.run(), 1);
    EXPECT_EQ(walk.context->summaryReady, 1);
    const SummaryInfo &summary = walk.context->summary;
    EXPECT_EQ(textOf(summary.title), "Title");
    EXPECT_EQ(textOf(summary.comments), "Words");
    EXPECT_EQ(summary.codePage, 1252u);
    const auto properties = walk.properties();
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties[0].text, "Artist");
    // The trailing tab is part of the property name and has to be kept.
    EXPECT_EQ(properties[1].name, "Album/Movie/Show title\t");
    EXPECT_EQ(properties[2].text, "Second");
    // One seek, one read, one buffer of tagSize + 1 bytes, returned at the end.
    EXPECT_EQ(walk.stream.seekOffsets().back(), 10);
    EXPECT_EQ(int64_t(walk.stream.readCounts().back()), walk.context->tagSize);
    // Request 0 was the context, so request 1 is the tag buffer.
    EXPECT_EQ(walk.host.requestedSizes().at(1), walk.context->tagSize + 1);
}

// A frame placed behind padding is not picked up: the second tag holds a title there, and the
// title stays null. The walk still succeeds and marks the summary ready, as it does for a tag with
// no frames.
TEST(Walker, PaddingAloneAndEmptyTags) {
    for (const Bytes &tag : {Id3v2Builder(4).padding(100).build(),
                             Id3v2Builder(4).padding(100).frame("TIT2", latin1Body("x")).build(),
                             Id3v2Builder(3).build()}) {
        Walk walk(tag + Bytes(200, 0));
        EXPECT_EQ(walk.run(), 1);
        EXPECT_EQ(walk.context->summaryReady, 1);
        EXPECT_EQ(walk.context->summary.title, nullptr);
        EXPECT_EQ(walk.host.allocations(), 2);  // the context and the tag buffer
    }
}

// The last frame is the check that the walk goes on after each skipped one. Frame identifiers are
// case-sensitive, so "tit2" is as unknown as "XYZW", and a title frame with no body leaves the
// title null.
TEST(Walker, SkipsUnknownAndEmptyFrames) {
    Walk walk(Id3v2Builder(4)
                  .frame("tit2", latin1Body("lower"))
                  .frame("TIT2", Bytes{})
                  .frame("XYZW", latin1Body("unknown"))
                  .frame("TPE1", latin1Body("kept"))
                  .build());
    EXPECT_EQ(walk.run(), 1);
    EXPECT_EQ(walk.context->summary.title, nullptr);
    const auto properties = walk.properties();
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(properties[0].text, "kept");
}

TEST(Walker, FailuresBeforeTheWalk) {
    const Bytes file = Id3v2Builder(4).frame("TIT2", latin1Body("Title")).build();
    {
        Walk walk(file);
        walk.stream.refuseAllSeeks();
        EXPECT_EQ(walk.run(), 0);
        // Only the context was allocated, so the seek comes before the request for the tag buffer.
        EXPECT_EQ(walk.host.allocations(), 1);
    }
    {
        Walk walk(file);
        // Allocation 1 was the context, made while binding; number 2 is the tag buffer.
        walk.host.failAllocation(2);
        EXPECT_EQ(walk.run(), 0);
        EXPECT_EQ(walk.context->summaryReady, 0);
    }
    // The count the stream reports must equal the count asked for. One byte too many fails the
    // walk just as one too few does, and no frame is stored from the buffer.
    for (int32_t delta : {-1, 1, -1000}) {
        SCOPED_TRACE(delta);
        Walk walk(file);
        walk.stream.misreportReads(delta);
        EXPECT_EQ(walk.run(), 0);
        EXPECT_EQ(walk.context->summaryReady, 0);
        EXPECT_EQ(walk.context->summary.title, nullptr);
        // The tag buffer went back to the host on the failure path, and the context is what
        // remains.
        EXPECT_EQ(walk.host.liveBlocks(), 1u);
    }
    {
        // The file ends before the tag does.
        Walk walk(Bytes(file.begin(), file.end() - 3));
        EXPECT_EQ(walk.run(), 0);
        EXPECT_EQ(walk.host.liveBlocks(), 1u);
    }
}

// Called directly, the walker accepts a size of zero: it asks for 0 + 1 = 1 byte of buffer, reads
// 0 bytes and reports success.
TEST(Walker, TagSizeZeroReadsNothingAndSucceeds) {
    Walk walk(Id3v2Builder(4).statedSize(0).build() + Bytes(20, 0));
    EXPECT_EQ(walk.run(), 1);
    EXPECT_EQ(walk.host.requestedSizes().at(1), 1);
    EXPECT_EQ(walk.stream.readCounts().back(), 0u);
    EXPECT_EQ(walk.context->summaryReady, 1);
}

TEST(Walker, IncompleteFramesAreDroppedAndEndTheWalk) {
    struct Case {
        const char *name;
        Id3v2Builder tag;
    };
    // In hugeSize the stated length is close to the 32-bit limit, so adding it to an offset in 32
    // bits would wrap around and seem to fit. The last case has no broken frame and shows that a
    // frame ending exactly at the tag's end still counts.
    const Case cases[] = {
        {"bodyPastEnd", Id3v2Builder(4)
                            .frame("TIT2", latin1Body("Title"))
                            .frameWithSize("TPE1", latin1Body("abc"), 40)},
        {"headerPastEnd", Id3v2Builder(4).frame("TIT2", latin1Body("Title")).raw(bytesOf("TPE1\0\0"))},
        {"hugeSize", Id3v2Builder(3)
                         .frame("TIT2", latin1Body("Title"))
                         .frameWithSize("TPE1", latin1Body("abc"), 0xFFFFFFF0u)},
        {"lastFrameEndsAtTagEnd", Id3v2Builder(4).frame("TIT2", latin1Body("Title"))},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // The bytes after the tag begin like another frame. They lie outside the stated size and
        // must not turn into a property.
        Walk walk(item.tag.build() + Bytes{'T', 'P', 'E', '2'} + Bytes(100, 'x'));
        EXPECT_EQ(walk.run(), 1);
        EXPECT_EQ(walk.context->summaryReady, 1);
        EXPECT_EQ(textOf(walk.context->summary.title), "Title");
        EXPECT_TRUE(walk.properties().empty());
    }
}

TEST(Walker, RepeatedWalksStoreAgainWithoutLosingBlocks) {
    Walk walk(Id3v2Builder(4)
                  .frame("TIT2", latin1Body("One"))
                  .frame("TIT2", latin1Body("Two"))
                  .frame("COMM", commentBody(0, "eng", "", "c1"))
                  .frame("COMM", commentBody(0, "eng", "", "c2"))
                  .build());
    EXPECT_EQ(walk.run(), 1);
    EXPECT_EQ(textOf(walk.context->summary.title), "Two");
    EXPECT_EQ(textOf(walk.context->summary.comments), "c2");
    // The context, one title and one comment. The blocks of "One" and "c1" were freed when the
    // later frames replaced them, and the tag buffer is gone too.
    EXPECT_EQ(walk.host.liveBlocks(), 3u);
}
