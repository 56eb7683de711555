// chapter_frame_test.cpp -- CHAP and CTOC: ids, times, children and the sub-frames after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "id3/chapter_frame.hpp"
#include "id3/frame_walk.hpp"
#include "tag_builder.hpp"

using namespace mp3;
using namespace mp3test;

namespace {

// Builds chapter and table-of-contents frame bodies, reads them back, and checks ids, times,
// flags, children and embedded sub-frames. The readers return views that point into the body they
// were given, so the body must stay alive and unmoved while the results are used. Sub-frames go on
// to FrameWalk, and child ids are drawn one at a time with nextTocEntry.
std::string textOf(ByteView bytes) { return std::string(reinterpret_cast<const char *>(bytes.data()), bytes.size()); }

TEST(ChapterFrame, IdTimesAndSubFramesInTheTagsLayout) {
    for (const uint8_t version : {3, 4}) {
        SCOPED_TRACE(int{version});
        const Bytes subFrames = Id3v2Builder(version).frame("TIT2", latin1Body("Intro")).body();
        Bytes body = chapterBody("chp0", 0, 120000, subFrames);
        const ChapterFrame chapter = readChapterFrame(ByteView(body.data(), body.size()));
        ASSERT_TRUE(chapter.wellFormed);
        EXPECT_EQ(textOf(chapter.elementId), "chp0");
        EXPECT_EQ(chapter.startMs, 0u);
        EXPECT_EQ(chapter.endMs, 120000u);
        // The sub-frames walk as a tag of their own.
        uint8_t *start = body.data() + (chapter.subFrames.data() - body.data());
        // FrameWalk is given a mutable pointer, so the start is rebuilt from the view's offset
        // within body. The version must match the one the sub-frames were built with, as frame
        // headers differ between versions.
        FrameWalk walk(start, chapter.subFrames.size(), version, 0);
        Frame frame;
        ASSERT_TRUE(walk.next(frame));
        EXPECT_STREQ(frame.identifier, "TIT2");
        EXPECT_FALSE(walk.next(frame));
    }
}

TEST(ChapterFrame, CutShortIsNotWellFormed) {
    const Bytes body = chapterBody("chp0", 5, 10, {});
    EXPECT_FALSE(readChapterFrame(ByteView(body.data(), 4)).wellFormed);   // no terminator
    // The id and its terminator take 5 of the 12 bytes, leaving 7 where the two 4-byte times need
    // 8.
    EXPECT_FALSE(readChapterFrame(ByteView(body.data(), 12)).wellFormed);  // times cut
    // An empty sub-frame area is still well formed.
    EXPECT_TRUE(readChapterFrame(ByteView(body.data(), body.size())).wellFormed);
}

TEST(TocFrame, FlagsChildrenAndSubFrames) {
    const Bytes subFrames = Id3v2Builder(4).frame("TIT2", latin1Body("Contents")).body();
    // Flags 0x03 set both bits, top level and ordered.
    const Bytes body = tocBody("toc", 0x03, {"chp0", "chp1", "chp2"}, subFrames);
    const TocFrame toc = readTocFrame(ByteView(body.data(), body.size()));
    ASSERT_TRUE(toc.wellFormed);
    EXPECT_EQ(textOf(toc.elementId), "toc");
    EXPECT_TRUE(toc.topLevel);
    EXPECT_TRUE(toc.ordered);
    std::vector<std::string> children;
    // nextTocEntry moves this copy forward past the id it returns, leaving toc.entries as it was.
    ByteView entries = toc.entries;
    ByteView id;
    while (nextTocEntry(entries, id)) children.push_back(textOf(id));
    EXPECT_EQ(children, (std::vector<std::string>{"chp0", "chp1", "chp2"}));
    EXPECT_EQ(toc.subFrames.size(), subFrames.size());
    // A count past the ids there are.
    Bytes short_ = tocBody("toc", 0x02, {"chp0"}, {});
    // Offset 5 holds the entry count, after "toc", its terminator and the flags byte. It now
    // claims four children where one id is present.
    short_[5] = 4;
    EXPECT_FALSE(readTocFrame(ByteView(short_.data(), short_.size())).wellFormed);
}

}  // namespace
