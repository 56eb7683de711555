// api_status_test.cpp -- statuses, the memory bound, the three ways in, the claimed tag size, the versions.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "api_support.hpp"
#include "mp3reader.h"
#include "scratch_folder.hpp"

using namespace mp3test;
using namespace mp3stest;

namespace {

struct StatusCase {
    // Becomes the test's name unchanged, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    // A function, so the bytes are built when a test asks for them and not at start-up. The test
    // calls it twice and relies on getting the same bytes each time.
    std::function<Bytes()> file;
    Mp3sStatus status;
    const char *title;  // the title tag, or null for none
};

void PrintTo(const StatusCase &c, std::ostream *out) { *out << c.name; }

// The other fields keep their defaults, so a case checks the title alone.
Id3v1Fields trailerTitled(const std::string &title) {
    Id3v1Fields fields;
    fields.title = title;
    return fields;
}

// A tag is enough for ok, with or without audio, and even when it holds no frames. Audio without a
// tag is no_tag, also after 3000 zero bytes. With neither the file is not_mp3, and so is one whose
// audio starts only after 1,048,577 zero bytes, one more than 1 MiB.
const StatusCase kStatuses[] = {
    {"id3v2", [] { return Id3v2Builder(3).frame("TIT2", latin1Body("Two")).build() + mpegAudio(2); },
     MP3S_OK, "Two"},
    {"id3v1", [] { return mpegAudio(2) + id3v1(trailerTitled("One")); }, MP3S_OK, "One"},
    {"only_a_trailer", [] { return id3v1(trailerTitled("Bare")); }, MP3S_OK, "Bare"},
    // Under 128 bytes: the reader's seek to the trailer is clamped, not refused.
    {"tag_under_128_bytes", [] { return Id3v2Builder(4).frame("TIT2", latin1Body("Tiny")).build(); },
     MP3S_OK, "Tiny"},
    {"empty_id3v2_tag", [] { return Id3v2Builder(4).build() + mpegAudio(2); }, MP3S_OK, nullptr},
    {"audio_alone", [] { return mpegAudio(3); }, MP3S_NO_TAG, nullptr},
    {"one_frame_alone", [] { return mpegAudio(1); }, MP3S_NO_TAG, nullptr},
    {"audio_after_zero_bytes", [] { return Bytes(3000, 0) + mpegAudio(3); }, MP3S_NO_TAG, nullptr},
    {"empty", [] { return Bytes{}; }, MP3S_NOT_MP3, nullptr},
    {"text", [] { return bytesOf("just some notes, not audio at all\n"); }, MP3S_NOT_MP3, nullptr},
    // A sync pattern that the frame length does not confirm.
    {"lone_sync", [] { return Bytes{0xFF, 0xFB, 0x90, 0x64} + Bytes(900, 0x20); }, MP3S_NOT_MP3, nullptr},
    {"audio_past_1_mib", [] { return Bytes(1024 * 1024 + 1, 0) + mpegAudio(8); }, MP3S_NOT_MP3, nullptr},
};

class Statuses : public ::testing::TestWithParam<StatusCase> {};

TEST_P(Statuses, EachKindOfFileHasItsStatus) {
    const StatusCase &c = GetParam();
    mp3s::Result result = readBytes(c.file());
    ASSERT_TRUE(result);
    EXPECT_EQ(result.status(), c.status);
    // no_tag counts as success, so callers that need tags must check the status or the count, not
    // ok() alone.
    EXPECT_EQ(result.ok(), c.status == MP3S_OK || c.status == MP3S_NO_TAG);
    // An error text is present exactly when the read failed; on success the optional is empty, not
    // an empty string.
    EXPECT_EQ(result.error().has_value(), !result.ok());
    EXPECT_EQ(tagOf(result, "title"), c.title != nullptr ? c.title : "(absent)");
    EXPECT_FALSE(result.hasRaw());  // not asked for
    EXPECT_EQ(result.warningCount(), 0u);
    // Asked for, the reader's own summary changes nothing else.
    mp3s::Result withItsOwn = readBytes(c.file(), withRaw());
    EXPECT_EQ(withItsOwn.status(), c.status);
    // Asking for the raw summary is not enough to have one: a file that is not MP3 still gives
    // none.
    EXPECT_EQ(withItsOwn.hasRaw(), withItsOwn.ok());
    EXPECT_EQ(tagOf(withItsOwn, "title"), tagOf(result, "title"));
}

INSTANTIATE_TEST_SUITE_P(Files, Statuses, ::testing::ValuesIn(kStatuses),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Bound, TagClaimingMoreThanTheBoundIsTooLargeBeforeAnythingIsRead) {
    // The padding lifts the tag just above 5000 bytes, between the two bounds tried below: 4096
    // refuses it and 8192 lets it through.
    const Bytes file = Id3v2Builder(3).frame("TIT2", latin1Body("Big")).padding(5000).build() + mpegAudio(2);
    mp3s::Options small;
    small.maxFileMemory = 4096;
    mp3s::Result refused = readBytes(file, small);
    EXPECT_EQ(refused.status(), MP3S_TOO_LARGE);
    EXPECT_EQ(refused.statusName(), "too_large");
    // A refusal gives no partial result: neither tags nor the raw summary are present.
    EXPECT_EQ(refused.tagCount(), 0u);
    EXPECT_FALSE(refused.hasRaw());
    mp3s::Options enough;
    enough.maxFileMemory = 8192;
    EXPECT_EQ(tagOf(readBytes(file, enough), "title"), "Big");
    // The default bound is 64 MiB.
    EXPECT_EQ(tagOf(readBytes(file), "title"), "Big");
}

TEST(Bound, TagOfManyTinyFramesFitsABoundJustAboveItsSize) {
    // The reader's blocks for 20,000 one-byte frames outweigh their 220 KB several times over;
    // the bound counts the tag, and the arena's share of it covers them.
    Id3v2Builder tag(4);
    // The single byte is the text encoding, which leaves an empty text. With its 10-byte header
    // each frame takes 11 bytes, so 20,000 of them make 220,000.
    for (int index = 0; index < 20000; ++index) tag.frame("TPE1", Bytes{0});
    const Bytes file = tag.build() + mpegAudio(1);
    mp3s::Options tight = withRaw();
    // The bound is the whole file, so it exceeds the tag by just one audio frame.
    tight.maxFileMemory = file.size();
    mp3s::Result read = readBytes(file, tight);
    EXPECT_EQ(read.status(), MP3S_OK);
    // The raw summary keeps a property for each frame, while the merged tags drop the empty
    // values.
    EXPECT_EQ(read.rawPropertyCount(), 20000u);
    EXPECT_EQ(read.tagCount(), 0u);  // every value is empty
}

TEST(Damage, TagClaimingMoreThanTheFileHoldsWarnsAndKeepsTheRest) {
    Id3v1Fields fields;
    fields.artist = "Trailer Artist";
    // Both sizes run past the end of the file. 4000 is far below the default bound, but 0x0FFFFFFF
    // is 268,435,455, above its 67,108,864. Even then the status is ok and not too_large, and the
    // trailer is still read; only the frames of the cut tag are lost.
    for (uint32_t claimed : {4000u, 0x0FFFFFFFu}) {
        SCOPED_TRACE(claimed);
        const Bytes file = Id3v2Builder(4).frame("TIT2", latin1Body("Cut")).statedSize(claimed).build() +
                           mpegAudio(2) + id3v1(fields);
        mp3s::Result result = readBytes(file);
        EXPECT_EQ(result.status(), MP3S_OK);
        // An assertion, because the next line reads warning 0.
        ASSERT_EQ(result.warningCount(), 1u);
        EXPECT_EQ(result.warning(0), "the ID3v2 tag is truncated");
        EXPECT_EQ(tagOf(result, "artist"), "Trailer Artist");
        // Within the bound, the frames before the cut are read too.
        EXPECT_EQ(tagOf(result, "title"), claimed == 4000u ? "Cut" : "(absent)");
    }
}

// GoogleTest makes a new fixture object for each test, so scratch_ and file_ are not shared
// between tests.
class Ways : public ::testing::Test {
protected:
    mp3e2e::ScratchFolder scratch_;
    const Bytes file_ = Id3v2Builder(3).frame("TIT2", latin1Body("Three Ways")).build() + mpegAudio(2);
};

TEST_F(Ways, PathDescriptorAndMemoryGiveTheSameResult) {
    const std::string path = scratch_.write("song.mp3", file_);
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Starting at 7 would hide the tag header from a reader that used the current offset, so equal
    // results show that the descriptor is read from its beginning.
    ASSERT_EQ(::lseek(fd, 7, SEEK_SET), 7);
    mp3s::Result byPath = mp3s::Result::readPath(path);
    mp3s::Result byFd = mp3s::Result::readFd(fd);
    mp3s::Result byMemory = readBytes(file_);
    // pread leaves the descriptor's offset alone.
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 7);
    ::close(fd);
    // The same name is passed to all three, so the JSON can differ only in what was read.
    EXPECT_EQ(std::string(byPath.json("x")), std::string(byMemory.json("x")));
    EXPECT_EQ(std::string(byFd.json("x")), std::string(byMemory.json("x")));
    EXPECT_EQ(tagOf(byPath, "title"), "Three Ways");
}

TEST_F(Ways, FilesThatCannotBeReadAreIoErrorsWithTheirErrno) {
    mp3s::Result missing = mp3s::Result::readPath(scratch_.path() + "/none.mp3");
    EXPECT_EQ(missing.status(), MP3S_IO_ERROR);
    EXPECT_EQ(missing.errorNumber(), ENOENT);
    EXPECT_EQ(missing.error(), std::string_view("No such file or directory"));
    // A folder exists and can be opened for reading, so it needs its own errno and must not pass
    // for a missing file.
    mp3s::Result folder = mp3s::Result::readPath(scratch_.path());
    EXPECT_EQ(folder.status(), MP3S_IO_ERROR);
    EXPECT_EQ(folder.errorNumber(), EISDIR);
    EXPECT_EQ(mp3s::Result::readFd(-1).errorNumber(), EBADF);
    // A null pointer with a length is a caller's mistake and gives EINVAL. With length 0, as
    // below, it is an empty file and so not_mp3. Both calls return a result that has to be freed.
    Mp3sResult *noBytes = mp3sReadMemory(nullptr, 3, nullptr);
    EXPECT_EQ(mp3sErrno(noBytes), EINVAL);
    mp3sFree(noBytes);
    Mp3sResult *empty = mp3sReadMemory(nullptr, 0, nullptr);
    EXPECT_EQ(mp3sStatus(empty), MP3S_NOT_MP3);
    mp3sFree(empty);
}

TEST_F(Ways, ClaimedTagBytesAreTheHeadersSizeAndTheOffsetStays) {
    const struct {
        const char *name;
        Bytes file;
        // The 10-byte header is not counted, hence the subtraction in the first case. Size bytes
        // carry seven bits each, and 0x1000007F is 128 shifted left by 21 plus 127: a first byte
        // of 0x80 and a last of 0x7F, added without masking the top bit.
        uint64_t claimed;
    } cases[] = {
        {"a tag", file_, file_.size() - mpegAudio(2).size() - 10},
        {"a claim past the file", Id3v2Builder(4).statedSize(0x0FFFFFFF).build(), 0x0FFFFFFF},
        // A size byte of 128 or more is taken whole, as the read itself takes it.
        {"top bits set", Id3v2Builder(4).statedSize(0x8000007F).build(), 0x1000007F},
        {"no tag", mpegAudio(2), 0},
        {"shorter than a header", bytesOf("ID3"), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch_.write("claim.mp3", c.file);
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // A nonzero start shows both that the header is looked for at the beginning of the file
        // and that the caller's offset survives.
        ASSERT_EQ(::lseek(fd, 3, SEEK_SET), 3);
        EXPECT_EQ(mp3sClaimedTagBytes(fd), c.claimed);
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 3);
        ::close(fd);
    }
    // A bad descriptor gives 0, the same answer as a file without a tag, so 0 cannot be used to
    // detect an error.
    EXPECT_EQ(mp3sClaimedTagBytes(-1), 0u);
}

TEST(Versions, TheReaderInterfaceIsTheOneInItsHeader) {
    // The macros are fixed when this test is compiled, while the function answers from the
    // library, so a mismatch between header and library fails here.
    const std::string expected = std::to_string(MP3READER_VERSION_MAJOR) + "." +
                                 std::to_string(MP3READER_VERSION_MINOR) + "." +
                                 std::to_string(MP3READER_VERSION_PATCH);
    EXPECT_EQ(std::string(mp3sReaderInterfaceVersion()), expected);
}

TEST(Failure, AFailureOfTheCallersOwnKeepsItsStatusAndRefusesAnUnknownOne) {
    const struct {
        Mp3sStatus asked;
        // False means that no result comes back at all, so the wrapper converts to false.
        bool made;
        Mp3sStatus status;
        int errorNumber;  // mp3sErrno: only io_error carries one
    } cases[] = {
        {MP3S_IO_ERROR, true, MP3S_IO_ERROR, EACCES},
        {MP3S_NOT_MP3, true, MP3S_NOT_MP3, 0},
        {MP3S_TOO_LARGE, true, MP3S_TOO_LARGE, 0},
        // ok and no_tag are not failures.
        {MP3S_OK, true, MP3S_IO_ERROR, EACCES},
        {MP3S_NO_TAG, true, MP3S_IO_ERROR, EACCES},
        {static_cast<Mp3sStatus>(5), false, MP3S_IO_ERROR, 0},
        {static_cast<Mp3sStatus>(7), false, MP3S_IO_ERROR, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.asked));
        // EACCES is passed for every status. It must be kept for io_error, including where ok or
        // no_tag was turned into io_error, and dropped to 0 for the others.
        mp3s::Result result = mp3s::Result::failure(c.asked, EACCES, "cannot enter");
        ASSERT_EQ(static_cast<bool>(result), c.made);
        // There is no result to question in these rows, so their last two columns go unchecked.
        if (!c.made) continue;
        EXPECT_EQ(result.status(), c.status);
        EXPECT_EQ(result.errorNumber(), c.errorNumber);
        EXPECT_EQ(result.error(), std::string_view("cannot enter"));
        EXPECT_EQ(result.tagCount(), 0u);
        EXPECT_FALSE(result.hasRaw());
        EXPECT_NE(result.json("x").find("\"error\":\"cannot enter\""), std::string_view::npos);
    }
    Mp3sResult *noReason = mp3sFailure(MP3S_NOT_MP3, 0, nullptr);
    // A null reason becomes an empty string, so a failed result still has an error text that is
    // not null.
    EXPECT_STREQ(mp3sError(noReason), "");
    mp3sFree(noReason);
}

TEST(CallsOnNothing, WrapperAccessorsPastTheEndAreEmpty) {
    const mp3s::Result result = readBytes(Id3v2Builder(4).frame("TIT2", textBody(3, "Only")).build() +
                                          mpegAudio(1));
    ASSERT_EQ(result.tagCount(), 1u);
    EXPECT_EQ(result.tagKey(0), std::string_view("title"));
    EXPECT_EQ(result.tagValue(0), std::string_view("Only"));
    EXPECT_EQ(result.statusName(), std::string_view("ok"));
    EXPECT_EQ(result.errorNumber(), 0);
    EXPECT_FALSE(result.tagKey(1).has_value());
    EXPECT_FALSE(result.tagValue(1).has_value());
    EXPECT_FALSE(result.warning(0).has_value());
    EXPECT_FALSE(result.rawPropertyName(99).has_value());
    EXPECT_FALSE(result.rawPropertyText(99).has_value());
    // No result at all: nothing anywhere, and a status without a name is empty too.
    const mp3s::Result none(nullptr);
    EXPECT_FALSE(none.tagKey(0).has_value());
    EXPECT_FALSE(none.warning(0).has_value());
    EXPECT_FALSE(none.error().has_value());
    // The missing result reports io_error as its status, yet has no error text, so the two have to
    // be checked apart.
    EXPECT_EQ(none.statusName(), std::string_view("io_error"));
    // optionalText turns the C interface's null into an empty optional, which is how the wrapper
    // tells "no value" from an empty string.
    EXPECT_FALSE(mp3s::optionalText(mp3sStatusName(static_cast<Mp3sStatus>(9))).has_value());
}

TEST(CallsOnNothing, NullResultsAndIndexesPastTheEndGiveEmptyAnswers) {
    EXPECT_EQ(mp3sTagCount(nullptr), 0u);
    EXPECT_EQ(mp3sTag(nullptr, "title"), nullptr);
    EXPECT_EQ(mp3sJson(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(mp3sStatusName(static_cast<Mp3sStatus>(9)), nullptr);
    mp3s::Result result = readBytes(mpegAudio(2) + id3v1(trailerTitled("One")));
    EXPECT_EQ(mp3sTagKey(result.get(), 99), nullptr);
    EXPECT_EQ(mp3sRawPropertyName(result.get(), 99), nullptr);
    EXPECT_EQ(mp3sWarning(result.get(), 0), nullptr);
    EXPECT_EQ(mp3sEncodingKnown(nullptr), 0);
    EXPECT_EQ(mp3sEncodingKnown("CP1251"), 1);
    EXPECT_EQ(mp3sEncodingKnown("NO-SUCH-ENCODING-42"), 0);
    // An older, smaller options record is read only as far as it goes.
    Mp3sOptions options;
    mp3sOptionsInit(&options);
    // A bound of one byte would refuse the file below if it were read. The next line ends the
    // record just before this field, so the ok status shows that the field was ignored and the
    // default used.
    options.maxFileMemory = 1;
    options.structSize = offsetof(Mp3sOptions, maxFileMemory);
    const Bytes file = Id3v2Builder(3).frame("TIT2", latin1Body("Old Caller")).build();
    Mp3sResult *old = mp3sReadMemory(file.data(), file.size(), &options);
    EXPECT_EQ(mp3sStatus(old), MP3S_OK);
    mp3sFree(old);
}

}  // namespace

namespace {

TEST(Utf8, SequenceLengthAtTheStart) {
    const struct {
        // Measured with strlen, so a case cannot contain a zero byte.
        const char *bytes;
        // 0 means that no valid sequence starts here, so a caller that steps by this length must
        // handle 0 itself or it will not advance. U+D7FF is the last code point before the
        // surrogates and still counts as 3 bytes.
        size_t length;
    } cases[] = {
        {"A", 1},           {"\xC3\xA9", 2},         {"\xED\x9F\xBF", 3},  // U+D7FF
        {"\xED\xA0\x80", 0},  // a surrogate
        {"\xF0\x9F\x8E\xB5", 4}, {"\xC3", 0},  // cut short
        {"\xC0\xAF", 0},      // overlong
        {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(mp3sUtf8SequenceLength(c.bytes, std::strlen(c.bytes)), c.length);
    }
    // The pointer is null although the length is 3, so the length alone must not lead to a read.
    EXPECT_EQ(mp3sUtf8SequenceLength(nullptr, 3), 0u);
}

}  // namespace
