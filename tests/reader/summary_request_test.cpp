// summary_request_test.cpp -- the host protocol through the reader table, end to end.
#include <gtest/gtest.h>

#include <cstring>

#include "fake_host.hpp"
#include "summary_view.hpp"
#include "tag_builder.hpp"

using namespace mp3test;

namespace {

const Id3v1Fields kTrailer = sampleId3v1();

Bytes richTag(uint8_t version) {
    const bool old = version == 2;
    return Id3v2Builder(version)
        .frame(old ? "TT2" : "TIT2", textBody(1, "V2 Title"))
        .frame(old ? "TP1" : "TPE1", latin1Body("V2 Artist"))
        .frame(old ? "COM" : "COMM", commentBody(0, "eng", "", "V2 Comment"))
        .frame(old ? "TLA" : "TLAN", latin1Body("gre"))
        .frame(old ? "TAL" : "TALB", latin1Body("V2 Album"))
        .padding(16)
        .build();
}

// A host that reaches the reader through its table alone.
class TableHost {
public:
    explicit TableHost(const Bytes &file) : stream(file) {
        std::memset(&table, 0, sizeof(table));
        table.hostReserved32 = &marker;
        mp3GetReaderInterface(&table);
        int32_t status = 0;
        context = table.allocateContext(1, 2, &status, host.services(), 3);
        initResult = table.initDoc(context, nullptr, nullptr, stream.stream());
        table.fillBuffer(context, nullptr, nullptr, &status);
        fillStatus = status;
    }
    // Requests the summary; false when the destination was left untouched.
    bool request(SummaryInfo &destination) {
        std::memset(&destination, 0xEE, sizeof(destination));
        SummaryInfo untouched = destination;
        result = table.getSummaryInfo(context, &destination, 0);
        return std::memcmp(&destination, &untouched, sizeof(destination)) != 0;
    }
    void finish() {
        EXPECT_EQ(table.getSummaryInfo(context, nullptr, 1), 0);
        EXPECT_EQ(table.freeContext(context), 0);
        EXPECT_EQ(host.liveBlocks(), 0u);
        EXPECT_TRUE(host.errors().empty());
    }

    int marker = 0;
    ReaderInterface table;
    FakeHost host;
    MemoryStream stream;
    ReaderContext *context = nullptr;
    int32_t initResult = -1;
    int32_t fillStatus = 0;
    int32_t result = -1;
};

}  // namespace

TEST(ReaderTable, FillsFiveSlotsAndLeavesTheHostsOwn) {
    ReaderInterface table;
    std::memset(&table, 0xAB, sizeof(table));
    void *hostSlot = table.hostReserved32;
    mp3GetReaderInterface(&table);
    EXPECT_EQ(table.allocateContext, mp3AllocateContext);
    EXPECT_EQ(table.freeContext, mp3FreeContext);
    EXPECT_EQ(table.initDoc, mp3InitDoc);
    EXPECT_EQ(table.fillBuffer, mp3FillBuffer);
    EXPECT_EQ(table.hostReserved32, hostSlot);
    EXPECT_EQ(table.getSummaryInfo, mp3GetSummaryInfo);
}

TEST(SummaryRequest, NeitherTagCopiesNothing) {
    TableHost reader(mpegAudio(3));
    SummaryInfo summary;
    EXPECT_FALSE(reader.request(summary));
    EXPECT_EQ(reader.result, 0);
    EXPECT_EQ(reader.fillStatus, 100);
    reader.finish();
}

TEST(SummaryRequest, Id3v1Only) {
    TableHost reader(mpegAudio(3) + id3v1(kTrailer));
    SummaryInfo summary;
    ASSERT_TRUE(reader.request(summary));
    EXPECT_EQ(textOf(summary.title), kTrailer.title);
    EXPECT_EQ(textOf(summary.author), kTrailer.artist);
    EXPECT_EQ(textOf(summary.comments), kTrailer.comment);
    EXPECT_EQ(summary.reserved4, 0u);
    EXPECT_EQ(summary.reserved48[0], 0);
    EXPECT_EQ(summary.reserved48[191], 0);
    const auto properties = propertiesOf(summary);
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0].text, kTrailer.album);
    EXPECT_EQ(properties[1].number, kTrailer.genre);
    reader.finish();
}

TEST(SummaryRequest, Id3v2OnlyEachVersion) {
    for (uint8_t version : {2, 3, 4}) {
        SCOPED_TRACE(int(version));
        TableHost reader(richTag(version) + mpegAudio(3));
        SummaryInfo summary;
        ASSERT_TRUE(reader.request(summary));
        EXPECT_EQ(textOf(summary.title), "V2 Title");
        EXPECT_EQ(summary.author, nullptr);
        EXPECT_EQ(textOf(summary.comments), "V2 Comment");
        EXPECT_EQ(summary.codePage, 1253u);
        const auto properties = propertiesOf(summary);
        ASSERT_EQ(properties.size(), 2u);
        EXPECT_EQ(properties[0].text, "V2 Artist");
        EXPECT_EQ(properties[1].text, "V2 Album");
        reader.finish();
    }
}

TEST(SummaryRequest, BothTagsId3v1TakesPrecedence) {
    TableHost reader(richTag(3) + mpegAudio(3) + id3v1(kTrailer));
    SummaryInfo summary;
    ASSERT_TRUE(reader.request(summary));
    EXPECT_EQ(textOf(summary.title), kTrailer.title);
    EXPECT_EQ(textOf(summary.comments), kTrailer.comment);
    EXPECT_EQ(summary.codePage, 1253u);  // TLAN still counts
    const auto properties = propertiesOf(summary);
    ASSERT_EQ(properties.size(), 4u);
    EXPECT_EQ(properties[0].name, "Album");
    EXPECT_EQ(properties[1].name, "Genre");
    EXPECT_EQ(properties[2].text, "V2 Artist");
    EXPECT_EQ(properties[3].text, "V2 Album");
    reader.finish();
}

TEST(SummaryRequest, FailedStepsSuppressTheCopy) {
    const Bytes both = richTag(4) + mpegAudio(3) + id3v1(kTrailer);
    {
        // The seek to the trailer is the first seek: nothing runs after it.
        TableHost reader(both);
        reader.stream.refuseSeek(1);
        SummaryInfo summary;
        EXPECT_FALSE(reader.request(summary));
        EXPECT_EQ(reader.stream.seeks(), 1);
        reader.finish();
    }
    {
        // The tag read comes up short: no copy although the trailer was read.
        TableHost reader(both);
        reader.stream.shortenRead(3, 20);
        SummaryInfo summary;
        EXPECT_FALSE(reader.request(summary));
        EXPECT_EQ(reader.context->fromV1, 1);
        reader.finish();
    }
    {
        // A header read that comes up short leaves the ID3v1 step alone.
        TableHost reader(bytesOf("ID3"));
        EXPECT_EQ(reader.initResult, 6);
        SummaryInfo summary;
        EXPECT_FALSE(reader.request(summary));
        EXPECT_EQ(reader.stream.seeks(), 1);
        reader.finish();
    }
}

TEST(SummaryRequest, SizeZeroHeaderSkipsTheWalk) {
    TableHost reader(Id3v2Builder(4).statedSize(0).build() + mpegAudio(2) + id3v1(kTrailer));
    SummaryInfo summary;
    ASSERT_TRUE(reader.request(summary));
    EXPECT_EQ(reader.stream.seeks(), 1);
    EXPECT_EQ(textOf(summary.title), kTrailer.title);
    reader.finish();
}

TEST(SummaryRequest, ReleaseWithNullContextAndUntouchedDestination) {
    EXPECT_EQ(mp3GetSummaryInfo(nullptr, nullptr, 1), 6);
    SummaryInfo summary;
    EXPECT_EQ(mp3GetSummaryInfo(nullptr, &summary, 0), 6);

    TableHost reader(richTag(4));
    ASSERT_TRUE(reader.request(summary));
    SummaryInfo destination;
    std::memset(&destination, 0xEE, sizeof(destination));
    EXPECT_EQ(mp3GetSummaryInfo(reader.context, &destination, 1), 0);
    EXPECT_EQ(destination.codePage, 0xEEEEEEEEu);
    EXPECT_EQ(reader.host.liveBlocks(), 1u);
    reader.finish();
}

TEST(SummaryRequest, RepeatedRequestsGiveTheSameSummaryAndLeakNothing) {
    TableHost reader(richTag(4) + mpegAudio(3) + id3v1(kTrailer));
    SummaryInfo first;
    ASSERT_TRUE(reader.request(first));
    const size_t liveAfterFirst = reader.host.liveBlocks();
    const auto firstProperties = propertiesOf(first);
    const uint32_t firstCodePage = first.codePage;
    SummaryInfo second;
    ASSERT_TRUE(reader.request(second));
    EXPECT_EQ(reader.host.liveBlocks(), liveAfterFirst);
    EXPECT_EQ(second.codePage, firstCodePage);
    const auto secondProperties = propertiesOf(second);
    ASSERT_EQ(secondProperties.size(), firstProperties.size());
    for (size_t index = 0; index < firstProperties.size(); ++index) {
        EXPECT_EQ(secondProperties[index].name, firstProperties[index].name);
        EXPECT_EQ(secondProperties[index].text, firstProperties[index].text);
    }
    reader.finish();
}

// Fail allocation n for n = 1, 2, ... through a whole request on a file with
// both tags and frames of every kind: every run ends clean after the release.
TEST(SummaryRequest, AllocationFailureSweepOverAWholeDocument) {
    const Bytes file = Id3v2Builder(3)
                           .frame("TIT2", textBody(1, "Title"))
                           .frame("TPE1", latin1Body("Artist"))
                           .frame("TALB", textBody(3, "Album"))
                           .frame("COMM", commentBody(1, "eng", "", "Comment"))
                           .frame("COMM", commentBody(0, "eng", "iTunNORM", "data"))
                           .frame("TLAN", latin1Body("jpn"))
                           .frame("TXXX", userTextBody(0, "KEY", "value"))
                           .frame("WXXX", userUrlBody(0, "site", "http://example.org/"))
                           .frame("USLT", commentBody(0, "eng", "", "lyrics"))
                           .frame("PRIV", Bytes{0, 1, 2, 3})
                           .frame("WOAR", bytesOf("http://artist.example/"))
                           .frame("TRCK", latin1Body("4/12"))
                           .padding(32)
                           .build() +
                       mpegAudio(2) + id3v1(kTrailer);
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE("failing allocation " + std::to_string(failing));
        ASSERT_LT(failing, 200);
        FakeHost host;
        MemoryStream stream(file);
        int32_t status = 0;
        host.failAllocation(failing);
        ReaderContext *context = mp3AllocateContext(1, 2, &status, host.services(), 3);
        if (context == nullptr) {
            EXPECT_EQ(failing, 1);
            EXPECT_EQ(host.liveBlocks(), 0u);
            continue;
        }
        mp3InitDoc(context, nullptr, nullptr, stream.stream());
        SummaryInfo summary;
        std::memset(&summary, 0xEE, sizeof(summary));
        EXPECT_EQ(mp3GetSummaryInfo(context, &summary, 0), 0);
        EXPECT_TRUE(pointersBelongTo(context->summary, host));
        const bool failed = host.allocations() >= failing;
        if (!failed) {
            EXPECT_EQ(textOf(summary.title), kTrailer.title);
        }
        mp3GetSummaryInfo(context, nullptr, 1);
        mp3FreeContext(context);
        EXPECT_EQ(host.liveBlocks(), 0u);
        EXPECT_TRUE(host.errors().empty());
        if (!failed) break;
    }
}

TEST(SummaryRequest, NullPointersAreRefusedQuietly) {
    mp3GetReaderInterface(nullptr);
    int32_t status = 0;
    EXPECT_EQ(mp3AllocateContext(1, 2, &status, nullptr, 3), nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(mp3InitDoc(nullptr, nullptr, nullptr, nullptr), 6);
    EXPECT_EQ(mp3FillBuffer(nullptr, nullptr, nullptr, nullptr), 0);

    // A context bound to no stream, and a request without a destination.
    FakeHost host;
    ReaderContext *context = mp3AllocateContext(1, 2, &status, host.services(), 3);
    EXPECT_EQ(mp3InitDoc(context, nullptr, nullptr, nullptr), 6);
    SummaryInfo summary;
    EXPECT_EQ(mp3GetSummaryInfo(context, &summary, 0), 0);
    MemoryStream stream(richTag(4));
    EXPECT_EQ(mp3InitDoc(context, nullptr, nullptr, stream.stream()), 0);
    EXPECT_EQ(mp3GetSummaryInfo(context, nullptr, 0), 0);
    EXPECT_EQ(mp3GetSummaryInfo(context, nullptr, 1), 0);
    EXPECT_EQ(mp3FreeContext(context), 0);
    EXPECT_EQ(host.liveBlocks(), 0u);
}
