// context_test.cpp -- context creation, document binding, buffer fill and the size decoder.
#include <gtest/gtest.h>

#include <cstring>

#include "fake_host.hpp"
#include "reader/context_state.hpp"
#include "summary_view.hpp"
#include "tag_builder.hpp"

using namespace mp3test;

namespace {

// Compares bytes rather than fields, so padding inside a struct has to be zero as well.
bool allZero(const void *bytes, size_t size) {
    const auto *data = static_cast<const uint8_t *>(bytes);
    for (size_t index = 0; index < size; ++index) {
        if (data[index] != 0) return false;
    }
    return true;
}

}  // namespace

TEST(AllocateContext, FreshContextHoldsHostValuesAndZeroElsewhere) {
    FakeHost host;
    int32_t status = 0;
    // The four host values differ from each other, so two of them stored in each other's place
    // would be noticed. The status starts at 0 to show that the 1 comes from the call.
    ReaderContext *context = mp3AllocateContext(0x1111, 0x2222, &status, host.services(), 0x33);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(host.allocateCalls(), 1);
    // One block holds the public record and, after it, the library's own state.
    EXPECT_EQ(host.requestedSizes().at(0), int64_t{sizeof(mp3::ContextBlock)});
    EXPECT_EQ(context->hostValue1, 0x1111u);
    EXPECT_EQ(context->hostValue2, 0x2222u);
    EXPECT_EQ(context->services, host.services());
    EXPECT_EQ(context->hostValue3, 0x33);
    // allocate does not zero-fill (the fake host fills with A5); the context must.
    EXPECT_EQ(context->stream, nullptr);
    EXPECT_TRUE(allZero(&context->summary, sizeof(SummaryInfo)));
    EXPECT_EQ(context->tagKind, 0);
    EXPECT_EQ(context->tagSize, 0);
    EXPECT_EQ(context->listPending, 0);
    EXPECT_EQ(context->fromV1, 0);
    EXPECT_EQ(context->summaryReady, 0);
    EXPECT_TRUE(allZero(&mp3::stateOf(context), sizeof(mp3::ContextState)));
    // Nothing else was allocated, so giving back this one block brings the host to zero.
    EXPECT_EQ(mp3FreeContext(context), 0);
    EXPECT_EQ(host.liveBlocks(), 0u);
}

TEST(AllocateContext, RefusedAllocationReturnsNullAndStillSetsStatus) {
    FakeHost host;
    host.failAllocation(1);
    int32_t status = 0;
    // The status is 1 on failure too, so a host can tell a refused allocation only by the null
    // result.
    EXPECT_EQ(mp3AllocateContext(1, 2, &status, host.services(), 3), nullptr);
    EXPECT_EQ(status, 1);
}

TEST(FreeContext, NullContextCallsNothingAndRecordAloneIsFreed) {
    EXPECT_EQ(mp3FreeContext(nullptr), 0);

    FakeHost host;
    MemoryStream stream(Id3v2Builder(4).frame("TPE1", latin1Body("Band")).build() + mpegAudio(1));
    int32_t status = 0;
    ReaderContext *context = mp3AllocateContext(1, 2, &status, host.services(), 3);
    mp3InitDoc(context, nullptr, nullptr, stream.stream());
    SummaryInfo summary;
    mp3GetSummaryInfo(context, &summary, 0);
    // Everything live except the context belongs to the summary.
    const size_t summaryBlocks = host.liveBlocks() - 1;
    ASSERT_GT(summaryBlocks, 0u);
    EXPECT_EQ(mp3FreeContext(context), 0);
    // The summary's blocks are the host's to release first; freeing the context leaves them.
    EXPECT_EQ(host.liveBlocks(), summaryBlocks);
    EXPECT_TRUE(host.errors().empty());
}

// Four bytes cannot fill the ten-byte header. The stream is bound and listPending set even so,
// while tagKind stays 0, the value for a header that was not read.
TEST(InitDoc, ShortHeaderReadReturnsSixAndLeavesNoTag) {
    FakeHost host;
    MemoryStream stream(bytesOf("ID3\x04"));
    BoundContext context(host, stream);
    EXPECT_EQ(context.initResult(), 6);
    EXPECT_EQ(context->tagKind, 0);
    EXPECT_EQ(context->stream, stream.stream());
    EXPECT_EQ(context->listPending, 1);
    EXPECT_EQ(stream.seeks(), 0);  // the header is read where the stream stands
}

struct HeaderCase {
    const char *name;
    Bytes header;
    // 2 for a header that begins with "ID3", 1 for a complete header that does not.
    int32_t tagKind;
    int64_t tagSize;
};

void PrintTo(const HeaderCase &item, std::ostream *out) { *out << item.name; }

class InitDocHeader : public testing::TestWithParam<HeaderCase> {};

// Each size byte is shifted seven bits further than the one after it, so 0, 0, 2, 1 gives 2 * 128
// + 1 = 257, and four bytes of 7F give 2^28 - 1. High bits are not masked off, so FF in all four
// gives 2^29 - 1. The version and flag bytes have no influence, the marker is case-sensitive, and
// without it the size stays 0 whatever the bytes say.
TEST_P(InitDocHeader, RecognisesTheMarkerAndDecodesTheSize) {
    FakeHost host;
    MemoryStream stream(GetParam().header + Bytes(20, 0));
    BoundContext context(host, stream);
    EXPECT_EQ(context.initResult(), 0);
    EXPECT_EQ(context->tagKind, GetParam().tagKind);
    EXPECT_EQ(context->tagSize, GetParam().tagSize);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, InitDocHeader,
    testing::Values(
        HeaderCase{"size257", bytesOf("ID3") + Bytes{4, 0, 0, 0, 0, 2, 1}, 2, 257},
        HeaderCase{"size7F", bytesOf("ID3") + Bytes{4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F}, 2, 268435455},
        HeaderCase{"sizeFF", bytesOf("ID3") + Bytes{4, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 2, 536870911},
        HeaderCase{"size80", bytesOf("ID3") + Bytes{4, 0, 0, 0, 0, 0, 0x80}, 2, 128},
        HeaderCase{"anyVersionAndFlags", bytesOf("ID3") + Bytes{9, 7, 0xFF, 0, 0, 2, 1}, 2, 257},
        HeaderCase{"lowerCase", bytesOf("id3") + Bytes{4, 0, 0, 0, 0, 2, 1}, 1, 0},
        HeaderCase{"id2", bytesOf("ID2") + Bytes{4, 0, 0, 0, 0, 2, 1}, 1, 0}),
    [](const testing::TestParamInfo<HeaderCase> &info) { return info.param.name; });

TEST(InitDoc, SecondDocumentStartsCleanAndLeaksNothing) {
    Id3v1Fields fields;
    fields.title = "First";
    FakeHost host;
    // The two tags leave different traces: the title comes from the trailer and code page 1251
    // from the language frame, so leftovers of either would be seen after the second binding.
    MemoryStream first(Id3v2Builder(4).frame("TLAN", latin1Body("rus")).build() + id3v1(fields));
    MemoryStream second(Bytes(300, 0));
    int32_t status = 0;
    ReaderContext *context = mp3AllocateContext(1, 2, &status, host.services(), 3);
    mp3InitDoc(context, nullptr, nullptr, first.stream());
    SummaryInfo summary;
    mp3GetSummaryInfo(context, &summary, 0);
    ASSERT_EQ(textOf(summary.title).substr(0, 5), "First");
    ASSERT_EQ(summary.codePage, 1251u);

    // Bound to a file without tags and without a release in between.
    EXPECT_EQ(mp3InitDoc(context, nullptr, nullptr, second.stream()), 0);
    EXPECT_EQ(host.liveBlocks(), 1u);  // only the context
    EXPECT_EQ(context->tagKind, 1);
    EXPECT_EQ(context->tagSize, 0);
    EXPECT_EQ(context->fromV1, 0);
    EXPECT_EQ(context->summaryReady, 0);
    EXPECT_EQ(context->summary.codePage, 0u);
    EXPECT_EQ(context->summary.title, nullptr);
    // The library's own state behind the public record has to be reset as well, or the second
    // document would start with the first one's tag version and list capacity.
    const mp3::ContextState &state = mp3::stateOf(context);
    EXPECT_EQ(state.tagVersion, 0);
    EXPECT_EQ(state.entryCapacity, 0);

    SummaryInfo untouched;
    // A pattern no real summary would hold makes any write to the destination visible. With
    // neither tag present the request must leave all of it alone.
    std::memset(&untouched, 0xEE, sizeof(untouched));
    SummaryInfo destination = untouched;
    mp3GetSummaryInfo(context, &destination, 0);
    EXPECT_EQ(std::memcmp(&destination, &untouched, sizeof(destination)), 0);
    mp3FreeContext(context);
    EXPECT_EQ(host.liveBlocks(), 0u);
    EXPECT_TRUE(host.errors().empty());
}

TEST(FillBuffer, WritesStatus100AndNothingElse) {
    int32_t status = 0;
    uint8_t buffer[16] = {};
    // Neither the context nor the fourth argument's initial value matters, so a null context is
    // accepted here.
    EXPECT_EQ(mp3FillBuffer(nullptr, buffer, nullptr, &status), 0);
    EXPECT_EQ(status, 100);
    EXPECT_TRUE(allZero(buffer, sizeof(buffer)));
}

// The shifts are 21, 14, 7 and 0 bits, and the results are joined with OR.
TEST(SynchsafeInt, DecodesAndOrsHighBits) {
    EXPECT_EQ(mp3SynchsafeInt(0, 0, 2, 1), 257u);
    EXPECT_EQ(mp3SynchsafeInt(0x7F, 0x7F, 0x7F, 0x7F), 268435455u);
    EXPECT_EQ(mp3SynchsafeInt(0xFF, 0xFF, 0xFF, 0xFF), 536870911u);
    EXPECT_EQ(mp3SynchsafeInt(0, 0, 0, 0x80), 128u);
    // The top bit of 0x80 lands on the next byte's lowest bit: ORed, not added.
    EXPECT_EQ(mp3SynchsafeInt(0, 0, 1, 0x80), 128u);
    // Here no bits overlap: 1 << 7 is 128, and 0x2C adds 44, giving 172.
    EXPECT_EQ(mp3SynchsafeInt(0, 0, 1, 0x2C), 172u);
    // Only the low 8 bits of each argument count.
    EXPECT_EQ(mp3SynchsafeInt(0x100, 0x200, 0x302, 0x401), 257u);
    // A negative argument is reduced to its low byte, FF, before the shift; otherwise its sign
    // bits would fill the whole result.
    EXPECT_EQ(mp3SynchsafeInt(-1, 0, 0, 0), 0xFFu << 21);
}
