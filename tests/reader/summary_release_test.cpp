// summary_release_test.cpp -- mp3FreeSumMem returns exactly the summary's blocks.
#include <gtest/gtest.h>

#include "fake_host.hpp"
#include "summary_view.hpp"
#include "tag_builder.hpp"

using namespace mp3test;

namespace {

// There is no ID3v2 tag in front, so the blocks counted below come from the trailer alone.
Bytes fileWithTrailer() { return mpegAudio(2) + id3v1(sampleId3v1()); }

}  // namespace

TEST(FreeSumMem, EmptySummaryFreesNothing) {
    FakeHost host;
    MemoryStream stream(Bytes(200, 0));
    BoundContext context(host, stream);
    mp3FreeSumMem(context.get());
    // The count covers the binding too, which also had nothing to give back.
    EXPECT_EQ(host.frees(), 0);
}

TEST(FreeSumMem, AfterId3v1FreesEightBlocksThenNothing) {
    FakeHost host;
    MemoryStream stream(fileWithTrailer());
    BoundContext context(host, stream);
    ASSERT_EQ(mp3ExtractFix128Tag(context.get()), 1);
    // Set by hand, so that the check below can show that the release clears the pointers but keeps
    // the code page.
    context->summary.codePage = 1252;
    // Only the difference counts, whatever the steps before have freed.
    const int freesBefore = host.frees();

    mp3FreeSumMem(context.get());
    // title, author, comments, "Album" value and name, "Genre" name, entries, list
    EXPECT_EQ(host.frees() - freesBefore, 8);
    EXPECT_EQ(host.liveBlocks(), 1u);
    EXPECT_TRUE(host.errors().empty());  // the genre number was not passed to free
    EXPECT_EQ(context->summary.title, nullptr);
    EXPECT_EQ(context->summary.userDefs, nullptr);
    EXPECT_EQ(context->summary.codePage, 1252u);
    EXPECT_EQ(context->fromV1, 1);  // flags are not the release's business

    // The first call set the pointers to null, which is what makes a second release free nothing.
    mp3FreeSumMem(context.get());
    EXPECT_EQ(host.frees() - freesBefore, 8);
}

TEST(FreeSumMem, SkipsNullEntriesAndEmptyLists) {
    FakeHost host;
    MemoryStream stream(Bytes(200, 0));
    BoundContext context(host, stream);
    HostServices *services = host.services();
    SummaryInfo &summary = context->summary;

    // The count and entries are not set here, so the test depends on allocateArray handing out
    // zeroed memory.
    summary.userDefs = static_cast<UserDefList *>(
        services->allocateArray(&services->memoryContext, 1, sizeof(UserDefList)));
    mp3FreeSumMem(context.get());
    EXPECT_EQ(host.frees(), 1);  // a list with no entries: its header alone

    summary.userDefs = static_cast<UserDefList *>(
        services->allocateArray(&services->memoryContext, 1, sizeof(UserDefList)));
    summary.userDefs->entries = static_cast<UserDefEntry *>(
        services->allocateArray(&services->memoryContext, 2, sizeof(UserDefEntry)));
    summary.userDefs->count = 2;
    // Each entry lacks one half: the first has a value but no name, the second a name but no
    // value. The release must test each pointer on its own.
    summary.userDefs->entries[0].valueType = MP3_VALUE_STRING;
    summary.userDefs->entries[0].value.string =
        static_cast<char *>(services->allocateArray(&services->memoryContext, 4, 1));
    summary.userDefs->entries[1].valueType = MP3_VALUE_STRING;
    summary.userDefs->entries[1].name =
        static_cast<char *>(services->allocateArray(&services->memoryContext, 4, 1));
    mp3FreeSumMem(context.get());
    // One from the list above, then four: the value, the name, the entry array and the list.
    EXPECT_EQ(host.frees(), 1 + 4);
    EXPECT_EQ(host.liveBlocks(), 1u);
    EXPECT_TRUE(host.errors().empty());
}
