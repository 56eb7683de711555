// lyrics3_test.cpp -- the Lyrics3 probe: its calls, and that it changes nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "fake_host.hpp"
#include "reader/context_state.hpp"
#include "summary_view.hpp"
#include "tag_builder.hpp"

using namespace mp3test;

namespace {

// Stands at the end of each test stream, because the probe looks for Lyrics3 data directly before
// these 128 bytes.
Bytes trailer() {
    Id3v1Fields fields;
    fields.title = "Song";
    return id3v1(fields);
}

// Differences over one probe, not totals, so calls made while the context was bound do not count.
struct ProbeCounts {
    int seeks;
    int reads;
    int allocations;
    int frees;
};

// Runs the probe on a bound context and counts what it called.
ProbeCounts probe(MemoryStream &stream, FakeHost &host, ReaderContext *context) {
    const int seeks = stream.seeks();
    const int reads = stream.reads();
    const int allocations = host.allocations();
    const int frees = host.frees();
    mp3ExtractLyrics(context);
    return {stream.seeks() - seeks, stream.reads() - reads, host.allocations() - allocations,
            host.frees() - frees};
}

}  // namespace

TEST(Lyrics3, WithoutEndMarkerOneSeekOneReadNoAllocation) {
    // The second block ends in a lowercase marker and the third in a version number that does not
    // match, so the comparison must be exact.
    for (const Bytes &block : {Bytes(600, 'x'), bytesOf("LYRICSBEGINwordslyricsend"),
                               bytesOf("LYRICSBEGINwordsLYRICS201")}) {
        FakeHost host;
        MemoryStream stream(mpegAudio(2) + block + trailer());
        BoundContext context(host, stream);
        const ProbeCounts counts = probe(stream, host, context.get());
        EXPECT_EQ(counts.seeks, 1);
        EXPECT_EQ(counts.reads, 1);
        EXPECT_EQ(counts.allocations, 0);
        // 128 bytes of trailer and the nine characters of an end marker such as "LYRICSEND": 128 +
        // 9 = 137.
        EXPECT_EQ(stream.seekOffsets().back(), -137);
        EXPECT_EQ(stream.readCounts().back(), 9u);
    }
}

TEST(Lyrics3, EitherEndMarkerCostsOneWindowBlock) {
    struct Case {
        const char *name;
        Bytes block;
        bool refuseSecondSeek;
    };
    // The cost is the same whether or not the start marker is found. In startBeyondWindow the 600
    // letters push it out of the 500-byte window.
    const Case cases[] = {
        {"version1", lyrics3v1("la la la"), false},
        {"version2", lyrics3v2("la la la"), false},
        {"noStartMarker", bytesOf("no start here LYRICSEND"), false},
        {"startBeyondWindow", lyrics3v1(std::string(600, 'w')), false},
        {"secondSeekRefused", lyrics3v1("la la la"), true},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        FakeHost host;
        MemoryStream stream(mpegAudio(2) + item.block + trailer());
        BoundContext context(host, stream);
        // Counted from the seeks made so far, so the refusal hits the probe's own second seek.
        if (item.refuseSecondSeek) stream.refuseSeek(stream.seeks() + 2);
        const ProbeCounts counts = probe(stream, host, context.get());
        EXPECT_EQ(counts.seeks, 2);
        EXPECT_EQ(counts.reads, item.refuseSecondSeek ? 1 : 2);
        // The window block is requested before the second seek, so even a refused seek has one
        // block to free.
        EXPECT_EQ(counts.allocations, 1);
        EXPECT_EQ(counts.frees, 1);
        EXPECT_EQ(host.requestedSizes().back(), 500);
        // The window covers the 500 bytes before the trailer: 128 + 500 = 628.
        EXPECT_EQ(stream.seekOffsets().back(), -628);
        EXPECT_EQ(host.liveBlocks(), 1u);
    }
}

TEST(Lyrics3, FailuresEndTheProbeQuietly) {
    FakeHost host;
    MemoryStream stream(mpegAudio(2) + lyrics3v1("words") + trailer());
    BoundContext context(host, stream);

    stream.refuseSeek(stream.seeks() + 1);
    ProbeCounts counts = probe(stream, host, context.get());
    EXPECT_EQ(counts.reads, 0);
    EXPECT_EQ(counts.allocations, 0);

    // The same stream serves again, as the probe positions itself from the end. This time the end
    // marker is found but its window block is refused, so the second seek never happens and
    // nothing is freed.
    host.failAllocation(host.allocations() + 1);
    counts = probe(stream, host, context.get());
    EXPECT_EQ(counts.seeks, 1);
    EXPECT_EQ(counts.allocations, 1);
    EXPECT_EQ(counts.frees, 0);
    EXPECT_EQ(host.liveBlocks(), 1u);
}

TEST(Lyrics3, LeavesSummaryAndFlagsAlone) {
    FakeHost host;
    MemoryStream stream(mpegAudio(2) + lyrics3v2("words") + trailer());
    BoundContext context(host, stream);
    // Fills the summary first, so the probe has texts, a list and flags that it could disturb.
    ASSERT_EQ(mp3ExtractFix128Tag(context.get()), 1);
    // The whole block: the library's own state after the record stays as well.
    mp3::ContextBlock before;
    std::memcpy(&before, context.get(), sizeof(before));
    mp3ExtractLyrics(context.get());
    // Compares flags and pointers byte by byte, but not the blocks they point to; the property
    // count below looks into the list as well.
    EXPECT_EQ(std::memcmp(&before, context.get(), sizeof(before)), 0);
    EXPECT_EQ(propertiesOf(context->summary).size(), 2u);
}
