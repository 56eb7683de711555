// hostile_test.cpp -- hostile files and misbehaving streams, each with the reader's outcome.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "fake_host.hpp"
#include "hostile_files.hpp"
#include "mp3reader.h"
#include "tag_builder.hpp"

using namespace mp3test;

namespace {

// Set in the destination before a request; a copy overwrites it with the
// context's zero, so it tells whether the request copied a summary.
constexpr uint64_t kNotCopied = 0x5EED5EED5EED5EEDu;
constexpr int kNoList = -1;

struct Outcome {
    bool copied;
    const char *title;  // null: no title
    int properties;     // kNoList: no property list
    uint32_t codePage;
};

struct HostileCase {
    const char *name;
    Bytes file;  // the tag; audio and `trailer` follow it
    Outcome expected;
    Bytes trailer = {};
};

void PrintTo(const HostileCase &hostile, std::ostream *out) { *out << hostile.name; }

Bytes clean() { return Id3v2Builder(3).frame("TIT2", latin1Body("clean")).build() + mpegAudio(1); }

// Requests the summary and checks what was copied.
void expectOutcome(FakeHost &host, ReaderContext *context, const Outcome &expected) {
    SummaryInfo summary{};
    summary.reserved16 = kNotCopied;
    EXPECT_EQ(mp3GetSummaryInfo(context, &summary, 0), 0);
    const bool copied = summary.reserved16 != kNotCopied;
    ASSERT_EQ(copied, expected.copied);
    if (!copied) return;
    if (expected.title == nullptr) {
        EXPECT_EQ(summary.title, nullptr);
    } else {
        ASSERT_NE(summary.title, nullptr);
        EXPECT_EQ(std::string(summary.title), expected.title);
        EXPECT_TRUE(host.owns(summary.title));
    }
    if (expected.properties == kNoList) {
        EXPECT_EQ(summary.userDefs, nullptr);
    } else {
        ASSERT_NE(summary.userDefs, nullptr);
        EXPECT_EQ(summary.userDefs->count, expected.properties);
    }
    EXPECT_EQ(summary.codePage, expected.codePage);
}

// A context that read a hostile file reads the next one as a fresh context
// does: nothing of the last file is reported, no block is left behind.
void expectCleanReadingAfter(FakeHost &host, ReaderContext *context) {
    MemoryStream next(clean());
    ASSERT_EQ(mp3InitDoc(context, nullptr, nullptr, next.stream()), 0);
    SummaryInfo summary{};
    mp3GetSummaryInfo(context, &summary, 0);
    ASSERT_NE(summary.title, nullptr);
    EXPECT_STREQ(summary.title, "clean");
    EXPECT_EQ(summary.userDefs, nullptr);
    EXPECT_EQ(summary.comments, nullptr);
    EXPECT_EQ(summary.codePage, 0u);
    mp3GetSummaryInfo(context, nullptr, 1);
    EXPECT_EQ(host.liveBlocks(), 1u);  // the context alone
}

class HostileFile : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, GivesItsOutcomeAndLeavesNothingBehind) {
    const HostileCase &hostile = GetParam();
    FakeHost host;
    {
        MemoryStream stream(hostile.file);
        BoundContext context(host, stream);
        ASSERT_NE(context.get(), nullptr);
        EXPECT_EQ(context.initResult(), 0);
        expectOutcome(host, context.get(), hostile.expected);
        EXPECT_EQ(mp3GetSummaryInfo(context.get(), nullptr, 1), 0);
        EXPECT_EQ(host.liveBlocks(), 1u);
        expectCleanReadingAfter(host, context.get());
    }
    EXPECT_EQ(host.liveBlocks(), 0u);
    EXPECT_TRUE(host.errors().empty());
}

Bytes pastTheTag(uint8_t version) {
    const bool v22 = version == 2;
    return Id3v2Builder(version)
        .frame(v22 ? "TT2" : "TIT2", latin1Body("kept"))
        .frameWithSize(v22 ? "TP1" : "TPE1", latin1Body("cut"), 1000)
        .build();
}

std::vector<HostileCase> hostileCases() {
    const Bytes audio = mpegAudio(2);
    std::vector<HostileCase> cases = {
        // Nothing is read: the buffer is granted, the read comes up short.
        {"claimed_512_MiB_over_2_KB", claimedHugeTagFile(), {false, nullptr, kNoList, 0}},
        {"frame_past_the_tag_v22", pastTheTag(2), {true, "kept", kNoList, 0}},
        {"frame_past_the_tag_v23", pastTheTag(3), {true, "kept", kNoList, 0}},
        {"frame_past_the_tag_v24", pastTheTag(4), {true, "kept", kNoList, 0}},
        {"frame_header_past_the_tag",
         Id3v2Builder(3).frame("TIT2", latin1Body("kept")).raw(bytesOf("TPE1")).build(),
         {true, "kept", kNoList, 0}},
        {"all_ff_body_v23",
         Id3v2Builder(3).flags(0xFF).raw(Bytes(64, 0xFF)).build(),
         {true, nullptr, kNoList, 0}},
        {"all_ff_body_v24",
         Id3v2Builder(4).flags(0xFF).raw(Bytes(64, 0xFF)).build(),
         {true, nullptr, kNoList, 0}},
        {"all_ff_version_and_flags",
         Id3v2Builder(0xFF).flags(0xFF).raw(Bytes(300, 0xFF)).build(),
         {true, nullptr, kNoList, 0}},
        // An extended header that cannot fit means the flag was set in error.
        {"extended_header_larger_than_tag_v23",
         Id3v2Builder(3).flags(0x40).raw(bigEndianBytes(5000, 4)).padding(20).build(),
         {true, nullptr, kNoList, 0}},
        {"extended_header_larger_than_tag_v24",
         Id3v2Builder(4).flags(0x40).raw(synchsafeBytes(5000)).padding(20).build(),
         {true, nullptr, kNoList, 0}},
        {"extended_header_size_all_ff_v23",
         Id3v2Builder(3).flags(0x40).raw(Bytes(4, 0xFF)).frame("TIT2", latin1Body("x")).build(),
         {true, nullptr, kNoList, 0}},
        {"extended_flag_without_header",
         Id3v2Builder(4).flags(0x40).frame("TIT2", latin1Body("read anyway")).build(),
         {true, "read anyway", kNoList, 0}},
        // The last FF of an unsynchronised tag or body has no 00 after it.
        {"unsynchronised_tag_ending_in_ff_v22",
         Id3v2Builder(2).flags(0x80).frame("TT2", Bytes{0, 'a', 0xFF}).build(),
         {true, "a\xFF", kNoList, 0}},
        {"unsynchronised_tag_ending_in_ff_v23",
         Id3v2Builder(3).flags(0x80).frame("TIT2", Bytes{0, 'a', 0xFF}).build(),
         {true, "a\xFF", kNoList, 0}},
        {"unsynchronised_frame_ending_in_ff_v24",
         Id3v2Builder(4).frameWithSize("TIT2", Bytes{0, 'a', 'b', 0xFF}, 4, false, 0x0002).build(),
         {true, "ab\xFF", kNoList, 0}},
        {"unsynchronised_tag_ending_in_ff_v24",
         Id3v2Builder(4).flags(0x80).frame("TIT2", Bytes{0, 0xFF}).build(),
         {true, "\xFF", kNoList, 0}},
        {"unsynchronised_tag_of_one_ff",
         Id3v2Builder(3).flags(0x80).raw(Bytes{0xFF}).build(),
         {true, nullptr, kNoList, 0}},
        // One byte of UTF-16 is an odd last byte, and dropped.
        {"utf16_text_of_one_byte",
         Id3v2Builder(3).frame("TIT2", Bytes{1, 'A'}).build(),
         {true, "", kNoList, 0}},
        {"utf16be_text_of_one_byte",
         Id3v2Builder(4).frame("TIT2", Bytes{2, 'A'}).build(),
         {true, "", kNoList, 0}},
        {"utf16_property_of_one_byte",
         Id3v2Builder(3).frame("TPE1", Bytes{1, 0xFF}).frame("TXXX", Bytes{1, 0xFE}).build(),
         {true, nullptr, 2, 0}},
        {"tlan_of_one_byte_at_the_end_v23",
         Id3v2Builder(3).frame("TIT2", latin1Body("t")).frame("TLAN", Bytes{0}).build(),
         {true, "t", kNoList, 0}},
        {"tlan_of_one_byte_at_the_end_v24",
         Id3v2Builder(4).frame("TIT2", latin1Body("t")).frame("TLAN", Bytes{1}).build(),
         {true, "t", kNoList, 0}},
        {"tlan_of_one_byte_at_the_end_v22",
         Id3v2Builder(2).frame("TT2", latin1Body("t")).frame("TLA", Bytes{0}).build(),
         {true, "t", kNoList, 0}},
        {"tlan_of_one_byte_with_id3v1",
         Id3v2Builder(4).frame("TLAN", Bytes{0}).build(),
         {true, "v1", 2, 0},
         id3v1(Id3v1Fields{"v1", "", "", "", "", -1, 1})},
    };
    // A file shorter than the ID3v1 trailer is not read at all (the seek to the
    // trailer fails), so each tag is followed by audio as in a real file.
    for (HostileCase &hostile : cases) hostile.file = hostile.file + audio + hostile.trailer;
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileFile, testing::ValuesIn(hostileCases()),
                         [](const testing::TestParamInfo<HostileCase> &info) {
                             return std::string(info.param.name);
                         });

// What one read reports: the count asked for plus `amount`, or `amount` itself.
struct Report {
    bool relativeToAsked;
    int64_t amount;
};

// A stream that reports a chosen count for one read, whatever it delivered.
class MisreportingStream {
public:
    MisreportingStream(Bytes bytes, int readNumber, Report report)
        : inner_(std::move(bytes)), readNumber_(readNumber), report_(report) {
        stream_.hostReserved0[0] = this;
        stream_.read = &MisreportingStream::read;
        stream_.seek = &MisreportingStream::seek;
    }
    DocStream *stream() { return &stream_; }

private:
    static MisreportingStream *from(DocStream *stream) {
        return static_cast<MisreportingStream *>(stream->hostReserved0[0]);
    }
    static int32_t read(DocStream *stream, void *destination, uint64_t count) {
        MisreportingStream *self = from(stream);
        DocStream *inner = self->inner_.stream();
        const int32_t delivered = inner->read(inner, destination, count);
        if (++self->reads_ != self->readNumber_) return delivered;
        const Report &report = self->report_;
        const int64_t reported =
            report.relativeToAsked ? static_cast<int64_t>(count) + report.amount : report.amount;
        return static_cast<int32_t>(reported);
    }
    static int32_t seek(DocStream *stream, int64_t offset, int32_t origin) {
        DocStream *inner = from(stream)->inner_.stream();
        return inner->seek(inner, offset, origin);
    }

    DocStream stream_{};
    MemoryStream inner_;
    int readNumber_;
    Report report_;
    int reads_ = 0;
};

// The reads of a request on a file with both tags: 1 the tag header (initDoc),
// 2 the ID3v1 trailer, 3 the tag.
constexpr int kHeaderRead = 1;
constexpr int kTrailerRead = 2;
constexpr int kTagRead = 3;

struct MisreportCase {
    const char *name;
    int readNumber;
    Report report;  // what that read says it delivered
    int32_t initResult;
    Outcome expected;
};

void PrintTo(const MisreportCase &misreport, std::ostream *out) { *out << misreport.name; }

class MisreportedRead : public testing::TestWithParam<MisreportCase> {};

TEST_P(MisreportedRead, NeverTrustsTheCountBeyondWhatWasAsked) {
    const MisreportCase &misreport = GetParam();
    const Bytes file =
        Id3v2Builder(3).frame("TIT2", latin1Body("title")).frame("TPE1", latin1Body("a")).build() +
        mpegAudio(1) + id3v1(Id3v1Fields{"", "v1 artist", "", "", "", -1, 3});
    FakeHost host;
    {
        MisreportingStream stream(file, misreport.readNumber, misreport.report);
        int32_t status = 0;
        ReaderContext *context = mp3AllocateContext(1, 2, &status, host.services(), 3);
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(mp3InitDoc(context, nullptr, nullptr, stream.stream()), misreport.initResult);
        expectOutcome(host, context, misreport.expected);
        EXPECT_EQ(mp3GetSummaryInfo(context, nullptr, 1), 0);
        expectCleanReadingAfter(host, context);
        mp3FreeContext(context);
    }
    EXPECT_EQ(host.liveBlocks(), 0u);
    EXPECT_TRUE(host.errors().empty());
}

// With the ID3v1 trailer read, its blank title ("") stands; the tag's title
// is not read over it.
const Outcome kBothTags{true, "", 3, 0};
const Outcome kNothingCopied{false, nullptr, kNoList, 0};

INSTANTIATE_TEST_SUITE_P(
    Streams, MisreportedRead,
    testing::Values(
        // Without a header the ID3v1 trailer alone is read.
        MisreportCase{"header_read_one_more", kHeaderRead, {true, 1}, 6, {true, "", 2, 0}},
        MisreportCase{"header_read_negative", kHeaderRead, {false, -1}, 6, {true, "", 2, 0}},
        MisreportCase{"header_read_int_min", kHeaderRead, {false, INT32_MIN}, 6, {true, "", 2, 0}},
        // The trailer's count is not checked: its bytes are what was read.
        MisreportCase{"trailer_read_far_more", kTrailerRead, {false, INT32_MAX}, 0, kBothTags},
        MisreportCase{"trailer_read_negative", kTrailerRead, {false, -128}, 0, kBothTags},
        MisreportCase{"tag_read_one_more", kTagRead, {true, 1}, 0, kNothingCopied},
        MisreportCase{"tag_read_far_more", kTagRead, {false, INT32_MAX}, 0, kNothingCopied},
        MisreportCase{"tag_read_one_less", kTagRead, {true, -1}, 0, kNothingCopied},
        MisreportCase{"tag_read_negative", kTagRead, {false, -1}, 0, kNothingCopied},
        MisreportCase{"tag_read_int_min", kTagRead, {false, INT32_MIN}, 0, kNothingCopied}),
    [](const testing::TestParamInfo<MisreportCase> &info) { return std::string(info.param.name); });

TEST(MinimalFrames, AMegabyteTagGivesEveryPropertyWithGeometricGrowth) {
    FakeHost host;
    MemoryStream stream(minimalFramesFile());
    {
        BoundContext context(host, stream);
        SummaryInfo summary{};
        mp3GetSummaryInfo(context.get(), &summary, 0);
        ASSERT_NE(summary.userDefs, nullptr);
        const UserDefList &list = *summary.userDefs;
        ASSERT_EQ(list.count, static_cast<int32_t>(kMinimalFrameCount));
        EXPECT_GT(list.count, 95000);
        for (const int32_t index : {0, list.count - 1}) {
            SCOPED_TRACE(index);
            EXPECT_STREQ(list.entries[index].name, "Lead performer(s)/Soloist(s)");
            EXPECT_STREQ(list.entries[index].value.string, "");
        }
        // Doubling: about log2(95,000) resizes, not one per property.
        EXPECT_LE(host.resizeCalls(), 20);
    }
    EXPECT_EQ(host.liveBlocks(), 0u);
}

// Found by the frame-handler fuzzer: an empty body passed as a null pointer
// reached memcpy. Every handler takes it as an empty body.
TEST(NullBody, EveryHandlerTakesAnEmptyNullBody) {
    FakeHost host;
    int32_t status = 0;
    ReaderContext *context = mp3AllocateContext(1, 2, &status, host.services(), 3);
    ASSERT_NE(context, nullptr);
    context->listPending = 1;
    for (const FrameInfoEntry &row : FrameInfo) {
        SCOPED_TRACE(row.identifier);
        EXPECT_EQ(row.handler(context, 0, nullptr, row.description), 1);
    }
    EXPECT_STREQ(context->summary.title, "");
    EXPECT_STREQ(context->summary.comments, "");
    EXPECT_EQ(context->summary.codePage, 0u);
    ASSERT_NE(context->summary.userDefs, nullptr);
    EXPECT_EQ(context->summary.userDefs->count, MP3_FRAME_INFO_COUNT - 3);
    for (int32_t index = 0; index < context->summary.userDefs->count; ++index) {
        EXPECT_STREQ(context->summary.userDefs->entries[index].value.string, "");
    }
    mp3FreeSumMem(context);
    mp3FreeContext(context);
    EXPECT_EQ(host.liveBlocks(), 0u);
}

}  // namespace
