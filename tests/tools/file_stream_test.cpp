// file_stream_test.cpp -- the tool's DocStream over a descriptor: positioning as lseek does, reads with pread.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "file_stream.hpp"
#include "scratch_folder.hpp"
#include "tag_builder.hpp"

using namespace mp3summary;
using mp3test::Bytes;

namespace {

// Drives a FileStream through the seek and read calls of its DocStream, over a real file whose
// bytes reveal their own offset. The fixture owns the descriptor and closes it after each test;
// the seek table and the read steps then compare the result of a call with file.position(). A last
// test uses a descriptor that opens but cannot be read, to see the error kept.
constexpr int64_t kFileSize = 1000;

class OpenFile : public ::testing::Test {
protected:
    void SetUp() override {
        Bytes bytes;
        // The pattern repeats every 251 bytes, not every 256, so a read that is off by a power of
        // two shows up: offset 500 holds 249, offset 756 holds 3.
        for (int64_t index = 0; index < kFileSize; ++index) bytes.push_back(uint8_t(index % 251));
        fd_ = ::open(scratch_.write("bytes.bin", bytes).c_str(), O_RDONLY);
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

// Origin 0 counts from the start and 2 from the end, so -128 lands on 872. A refused seek returns
// 0 and leaves the position at 100, also where adding the offset to the size would overflow.
const SeekCase kSeeks[] = {
    {"start", 0, 0, 1, 0},
    {"inside_from_start", 640, 0, 1, 640},
    {"end", 0, 2, 1, kFileSize},
    {"trailer_from_end", -128, 2, 1, kFileSize - 128},
    {"whole_file_back_from_end", -kFileSize, 2, 1, 0},
    {"past_the_end_is_allowed", 50, 2, 1, kFileSize + 50},
    {"before_start_from_start_is_refused", -1, 0, 0, 100},
    {"before_start_from_end_is_refused", -kFileSize - 1, 2, 0, 100},
    {"far_before_start_is_refused", INT64_MIN, 2, 0, 100},
    {"overflow_is_refused", INT64_MAX, 2, 0, 100},
    {"current_origin_is_not_offered", 10, 1, 0, 100},
    {"unknown_origin_is_refused", 0, 7, 0, 100},
};

class Seeks : public OpenFile, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(Seeks, SeekMovesOrRefusesAsLseekWould) {
    FileStream file(fd_, kFileSize);
    DocStream *stream = file.stream();
    // Starting at 100 tells a refused seek, which stays there, from one that falls back to 0.
    ASSERT_EQ(stream->seek(stream, 100, 0), 1);
    EXPECT_EQ(stream->seek(stream, GetParam().offset, GetParam().origin), GetParam().result);
    EXPECT_EQ(file.position(), GetParam().position);
    // The descriptor's own offset is never moved.
    EXPECT_EQ(::lseek(fd_, 0, SEEK_CUR), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Seeks, ::testing::ValuesIn(kSeeks),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OpenFile, ReadsFollowThePositionAndStopAtTheEnd) {
    FileStream file(fd_, kFileSize);
    DocStream *stream = file.stream();
    uint8_t buffer[300] = {};
    struct Step {
        int64_t seekTo;
        uint64_t count;
        int32_t delivered;
    };
    // From 990 only 10 bytes are left of the 300 asked for. A seekTo of -1 means no seek: the last
    // step starts at 800, where the read before it ended, and a count of 0 must not move it.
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
    // A folder can be opened read-only, but reading it as a file fails. The read delivers 0, just
    // as at the end of a file, so only readError() tells the two apart.
    const int broken = ::open(scratch_.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(broken, 0);
    FileStream folder(broken, 0);
    uint8_t byte = 0;
    EXPECT_EQ(folder.stream()->read(folder.stream(), &byte, 1), 0);
    EXPECT_NE(folder.readError(), 0);
    ::close(broken);
}

}  // namespace
