// file_stream_test.cpp -- DocStream views over a descriptor: positioning, the clamped seek to the
// trailer, hidden ranges, zero bytes past the data, reads with pread.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "bytes/file_stream.hpp"
#include "scratch_folder.hpp"
#include "tag_builder.hpp"

using namespace mp3s_impl;
using mp3test::Bytes;

namespace {

// Checks where a view over a byte source puts its position, which bytes it delivers and what it
// reports when bytes are missing. The fixture writes a file whose bytes follow from their offsets,
// so a test can compute what to expect at a given place. Tests wrap a ByteSource in a ViewStream,
// call seek and read through its DocStream, then ask the view for its position, its read error or
// whether the data came up short. Two tables drive the seek and window cases.
constexpr int64_t kFileSize = 1000;

class OpenFile : public ::testing::Test {
protected:
    void SetUp() override {
        Bytes bytes;
        // 251 is below 256 and shares no factor with it, so a read off by a power of two shows:
        // byte 256 holds 5, not 0.
        for (int64_t index = 0; index < kFileSize; ++index) bytes.push_back(uint8_t(index % 251));
        fd_ = ::open(scratch_.write("bytes.bin", bytes).c_str(), O_RDONLY);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test works
        // on a descriptor of -1.
        ASSERT_GE(fd_, 0);
    }
    void TearDown() override { ::close(fd_); }

    mp3e2e::ScratchFolder scratch_;
    int fd_ = -1;
};

struct SeekCase {
    const char *name;
    int64_t offset;
    int32_t origin;
    int32_t result;
    int64_t position;  // after the call, from a start at 100
};

// Test names and failure messages show the case by its name, not its bytes.
void PrintTo(const SeekCase &c, std::ostream *out) { *out << c.name; }

// Origins 0, 1 and 2 are SEEK_SET, SEEK_CUR and SEEK_END. Only a target before the start counted
// from the end is clamped: -1001 from 1000 lands at -1 and becomes 0 with result 1, while -1 from
// the start is refused. INT64_MAX from the end would overflow the sum.
const SeekCase kSeeks[] = {
    {"start", 0, 0, 1, 0},
    {"inside_from_start", 640, 0, 1, 640},
    {"end", 0, 2, 1, kFileSize},
    {"trailer_from_end", -128, 2, 1, kFileSize - 128},
    {"whole_file_back_from_end", -kFileSize, 2, 1, 0},
    {"past_the_end_is_allowed", 50, 2, 1, kFileSize + 50},
    {"before_start_from_start_is_refused", -1, 0, 0, 100},
    {"before_start_from_end_is_clamped_to_the_start", -kFileSize - 1, 2, 1, 0},
    {"far_before_start_from_end_is_clamped", INT64_MIN, 2, 1, 0},
    {"overflow_is_refused", INT64_MAX, 2, 0, 100},
    {"current_origin_is_not_offered", 10, 1, 0, 100},
    {"unknown_origin_is_refused", 0, 7, 0, 100},
};

class Seeks : public OpenFile, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(Seeks, SeekMovesClampsOrRefuses) {
    const ByteSource source{fd_, nullptr, kFileSize};
    ViewStream file(source, ViewShape{0, kFileSize, kFileSize});
    DocStream *stream = file.stream();
    // Starting at 100 tells a refused seek, which leaves 100, from one clamped to 0.
    ASSERT_EQ(stream->seek(stream, 100, 0), 1);
    EXPECT_EQ(stream->seek(stream, GetParam().offset, GetParam().origin), GetParam().result);
    EXPECT_EQ(file.position(), GetParam().position);
    // The descriptor's own offset is never moved.
    EXPECT_EQ(::lseek(fd_, 0, SEEK_CUR), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Seeks, ::testing::ValuesIn(kSeeks),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OpenFile, ReadsFollowThePositionAndStopAtTheEnd) {
    const ByteSource source{fd_, nullptr, kFileSize};
    ViewStream file(source, ViewShape{0, kFileSize, kFileSize});
    DocStream *stream = file.stream();
    uint8_t buffer[300] = {};
    struct Step {
        int64_t seekTo;
        uint64_t count;
        int32_t delivered;
    };
    // The steps share one stream, so their order matters. The last does not seek: it starts at
    // 800, where the 300 bytes read from 500 ended. At 990 only 10 of the 300 bytes asked for are
    // left.
    const Step steps[] = {{0, 10, 10}, {990, 300, 10}, {kFileSize, 5, 0}, {kFileSize + 20, 5, 0},
                          {500, 300, 300}, {-1, 0, 0}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.seekTo);
        const int64_t start = step.seekTo >= 0 ? step.seekTo : file.position();
        if (step.seekTo >= 0) {
            ASSERT_EQ(stream->seek(stream, step.seekTo, 0), 1);
        }
        ASSERT_EQ(stream->read(stream, buffer, step.count), step.delivered);
        for (int32_t k = 0; k < step.delivered; ++k) ASSERT_EQ(buffer[k], uint8_t((start + k) % 251));
        EXPECT_EQ(file.position(), start + step.delivered);
    }
    EXPECT_EQ(file.readError(), 0);
}

TEST_F(OpenFile, ReadErrorIsKeptForTheCaller) {
    // A folder can be opened for reading, but reading bytes from it fails, which gives a real read
    // error on a valid descriptor.
    const int broken = ::open(scratch_.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(broken, 0);
    const ByteSource source{broken, nullptr, 10};
    ViewStream folder(source, ViewShape{0, 10, 10});
    uint8_t byte = 0;
    // A failed read delivers 0 bytes just as the end of the data does, so readError is what tells
    // them apart.
    EXPECT_EQ(folder.stream()->read(folder.stream(), &byte, 1), 0);
    EXPECT_NE(folder.readError(), 0);
    ::close(broken);
}

struct ViewCase {
    const char *name;
    // In order: first source byte, bytes of data, length of the view. With {0, 100, 300}, a read
    // from 90 gives source bytes 90 to 99, then 200 zeros, 210 in all.
    ViewShape shape;
    int64_t readFrom;
    int32_t expectedCount;
    int64_t firstSourceByte;  // where the view's first read byte comes from, -1 for a zero
    int64_t zeroFrom;         // index in the read from which the bytes are zero
};

void PrintTo(const ViewCase &c, std::ostream *out) { *out << c.name; }

const ViewCase kViews[] = {
    // A view that hides the last 128 bytes ends before them.
    {"trailer_hidden", {0, kFileSize - 128, kFileSize - 128}, 800, 72, 800, 72},
    // A view of the trailer alone starts at its first byte.
    {"trailer_alone", {kFileSize - 128, 128, 128}, 0, 128, kFileSize - 128, 128},
    // Room after the data reads as zeros.
    {"zeros_after_the_data", {0, 100, 300}, 90, 210, 90, 10},
    {"all_zeros_past_the_data", {0, 100, 300}, 150, 150, -1, 0},
};

class Views : public OpenFile, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(Views, ShowTheirWindowAndZerosBeyondIt) {
    const ViewCase &c = GetParam();
    const ByteSource source{fd_, nullptr, kFileSize};
    ViewStream view(source, c.shape);
    DocStream *stream = view.stream();
    uint8_t buffer[400];
    // The filler makes sure that expected zeros were written by the read and were not there
    // before.
    std::memset(buffer, 0xAA, sizeof buffer);
    ASSERT_EQ(stream->seek(stream, c.readFrom, 0), 1);
    ASSERT_EQ(stream->read(stream, buffer, sizeof buffer), c.expectedCount);
    for (int32_t k = 0; k < c.expectedCount; ++k) {
        const uint8_t expected = k >= c.zeroFrom ? 0 : uint8_t((c.firstSourceByte + k) % 251);
        ASSERT_EQ(buffer[k], expected) << k;
    }
    EXPECT_FALSE(view.cameUpShort());
}

INSTANTIATE_TEST_SUITE_P(Cases, Views, ::testing::ValuesIn(kViews),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OpenFile, DataThatEndsEarlyIsZeroFilledAndNoted) {
    // The view expects more bytes than the file has, as when the file shrinks while it is read.
    const ByteSource source{fd_, nullptr, kFileSize + 500};
    ViewStream view(source, ViewShape{0, kFileSize + 500, kFileSize + 500});
    DocStream *stream = view.stream();
    uint8_t buffer[100];
    ASSERT_EQ(stream->seek(stream, kFileSize - 50, 0), 1);
    // From 950 the file has 50 bytes left, yet the read delivers all 100. The count hides the
    // loss, so cameUpShort has to report it.
    ASSERT_EQ(stream->read(stream, buffer, sizeof buffer), 100);
    EXPECT_EQ(buffer[49], uint8_t((kFileSize - 1) % 251));
    EXPECT_EQ(buffer[50], 0);
    EXPECT_TRUE(view.cameUpShort());
}

TEST(MemorySource, ReadsLikeAFile) {
    const unsigned char bytes[] = {1, 2, 3, 4, 5};
    const ByteSource source{-1, bytes, sizeof bytes};
    ViewStream view(source, ViewShape{1, 4, 4});
    DocStream *stream = view.stream();
    uint8_t buffer[8] = {};
    // The view shows 2, 3, 4, 5, so two back from its end is position 2, source index 3.
    ASSERT_EQ(stream->seek(stream, -2, 2), 1);
    ASSERT_EQ(stream->read(stream, buffer, sizeof buffer), 2);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[1], 5);
}

}  // namespace
