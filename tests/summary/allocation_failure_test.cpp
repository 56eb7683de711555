// allocation_failure_test.cpp -- the n-th allocation of a read fails, for every n: the result is
// the whole read or out of memory, never less, and nothing leaks or aborts.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "failing_allocator.hpp"
#include "legacy_text.hpp"
#include "mp3summary.h"
#include "scratch_folder.hpp"
#include "tag_builder.hpp"

using namespace mp3test;
using mp3e2e::encodeLegacy;

namespace {

// What a caller can see of one result, copied out with no failure armed: every accessor's
// answer as a line of text, and the JSON.
struct Outcome {
    bool made = false;
    Mp3sStatus status = MP3S_OK;
    int errorNumber = 0;
    std::string error;
    std::string accessors;  // everything but the status, errno and error
    std::optional<std::string> json;

    auto fields() const { return std::tie(made, status, errorNumber, error, accessors); }
};

// Appends one accessor's answer, a text or "(null)".
void put(std::string &out, const char *name, const char *text) {
    out += name;
    out += '=';
    out += text != nullptr ? text : "(null)";
    out += '\n';
}

void put(std::string &out, const char *name, double number) {
    std::ostringstream text;
    text.precision(17);
    text << number;
    put(out, name, text.str().c_str());
}

void putTags(std::string &out, const Mp3sResult *r) {
    put(out, "tag count", double(mp3sTagCount(r)));
    for (size_t index = 0; index < mp3sTagCount(r); ++index) {
        put(out, "key", mp3sTagKey(r, index));
        put(out, "value", mp3sTagValue(r, index));
        put(out, "by key", mp3sTag(r, mp3sTagKey(r, index)));
        for (size_t at = 0; at < mp3sTagValueCount(r, index); ++at) put(out, "one value", mp3sTagValueAt(r, index, at));
    }
    put(out, "binary count", double(mp3sBinaryFrameCount(r)));
    for (size_t index = 0; index < mp3sBinaryFrameCount(r); ++index) {
        put(out, "binary id", mp3sBinaryFrameId(r, index));
        put(out, "binary owner", mp3sBinaryFrameOwner(r, index));
        put(out, "binary description", mp3sBinaryFrameDescription(r, index));
        put(out, "binary bytes", double(mp3sBinaryFrameBytes(r, index)));
    }
}

void putRawAndAudio(std::string &out, const Mp3sResult *r) {
    put(out, "has raw", double(mp3sHasRaw(r)));
    put(out, "raw title", mp3sRawTitle(r));
    put(out, "raw author", mp3sRawAuthor(r));
    put(out, "raw comments", mp3sRawComments(r));
    for (size_t index = 0; index < mp3sRawPropertyCount(r); ++index) {
        put(out, "property", mp3sRawPropertyName(r, index));
        put(out, "property type", double(mp3sRawPropertyType(r, index)));
        put(out, "property text", mp3sRawPropertyText(r, index));
        put(out, "property number", double(mp3sRawPropertyNumber(r, index)));
    }
    put(out, "has audio", double(mp3sHasAudio(r)));
    put(out, "duration", mp3sAudioDuration(r));
    put(out, "bitrate", double(mp3sAudioBitrate(r)));
    put(out, "sample rate", double(mp3sAudioSampleRate(r)));
    put(out, "channels", double(mp3sAudioChannels(r)));
    put(out, "channel mode", mp3sAudioChannelMode(r));
    put(out, "MPEG version", mp3sAudioMpegVersion(r));
    put(out, "layer", double(mp3sAudioLayer(r)));
    put(out, "VBR", double(mp3sAudioVbr(r)));
    put(out, "frames", double(mp3sAudioFrames(r)));
    put(out, "encoder", mp3sAudioEncoder(r));
    put(out, "delay", double(mp3sAudioEncoderDelay(r)));
    put(out, "padding", double(mp3sAudioEncoderPadding(r)));
    put(out, "duration from", mp3sAudioDurationFrom(r));
    put(out, "audio offset", double(mp3sAudioOffset(r)));
}

void putMedia(std::string &out, const Mp3sResult *r) {
    for (size_t index = 0; index < mp3sTagTypeCount(r); ++index) put(out, "tag type", mp3sTagType(r, index));
    put(out, "picture count", double(mp3sPictureCount(r)));
    for (size_t index = 0; index < mp3sPictureCount(r); ++index) {
        put(out, "picture type", mp3sPictureType(r, index));
        put(out, "picture code", double(mp3sPictureTypeCode(r, index)));
        put(out, "picture MIME", mp3sPictureMime(r, index));
        put(out, "picture description", mp3sPictureDescription(r, index));
        put(out, "picture bytes", double(mp3sPictureBytes(r, index)));
        put(out, "picture width", double(mp3sPictureWidth(r, index)));
        put(out, "picture height", double(mp3sPictureHeight(r, index)));
        put(out, "picture extension", mp3sPictureExtension(r, index));
        size_t size = 0;
        put(out, "picture data", mp3sPictureData(r, index, &size) != nullptr ? "held" : nullptr);
    }
    put(out, "chapter count", double(mp3sChapterCount(r)));
    for (size_t index = 0; index < mp3sChapterCount(r); ++index) {
        put(out, "chapter id", mp3sChapterId(r, index));
        put(out, "chapter start", double(mp3sChapterStartMs(r, index)));
        put(out, "chapter end", double(mp3sChapterEndMs(r, index)));
        put(out, "chapter title", mp3sChapterTitle(r, index));
        put(out, "chapter subtitle", mp3sChapterSubtitle(r, index));
        put(out, "chapter URL", mp3sChapterUrl(r, index));
    }
    for (size_t index = 0; index < mp3sWarningCount(r); ++index) put(out, "warning", mp3sWarning(r, index));
}

// Keeps a null text apart from an empty one, so that the comparison with the whole read notices
// when one turns into the other.
std::optional<std::string> textOf(const char *text) {
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

Outcome outcomeOf(const Mp3sResult *result, const char *json) {
    Outcome outcome;
    if (result == nullptr) return outcome;
    outcome.made = true;
    outcome.status = mp3sStatus(result);
    outcome.errorNumber = mp3sErrno(result);
    outcome.error = textOf(mp3sError(result)).value_or("");
    put(outcome.accessors, "ok", double(mp3sResultOk(result)));
    put(outcome.accessors, "encoding", mp3sEncoding(result));
    put(outcome.accessors, "code page", double(mp3sCodePage(result)));
    putTags(outcome.accessors, result);
    putRawAndAudio(outcome.accessors, result);
    putMedia(outcome.accessors, result);
    outcome.json = textOf(json);
    return outcome;
}

// What a result made by mp3sFailure shows: the shape every failed read must have.
Outcome failureOutcome(Mp3sStatus status, int errorNumber, const std::string &error) {
    Mp3sResult *result = mp3sFailure(status, errorNumber, error.c_str());
    const char *json = mp3sJson(result, "f.mp3", 5);
    Outcome outcome = outcomeOf(result, json);
    mp3sFree(result);
    return outcome;
}

// One input and the way to read it. The function is called again for each allocation that is made
// to fail, so it must give the same result every time.
struct File {
    std::string name;
    std::function<Mp3sResult *()> read;
};

// A fresh thread each time, so that iconv's converters are opened inside the armed read too.
Outcome readFailing(const File &file, size_t failAt, mp3fail::Form form, size_t &allocations) {
    // The thread writes these two through references; they may be read only after the join.
    Mp3sResult *result = nullptr;
    const char *json = nullptr;
    std::thread reader([&] {
        // Armed inside the thread, so the allocations that start the thread are not counted or
        // failed.
        mp3fail::arm(failAt, form);
        result = file.read();
        // Still armed: the allocations of the JSON are failed in their turn, just like those of
        // the read.
        if (result != nullptr) json = mp3sJson(result, "f.mp3", 5);
        // The count goes back to the caller, which compares it with failAt to see whether the
        // failure was reached.
        allocations = mp3fail::disarm();
    });
    reader.join();
    Outcome outcome = outcomeOf(result, json);
    // The outcome holds only copies by now. The result can be null here, when its own allocation
    // failed.
    mp3sFree(result);
    return outcome;
}

Bytes cyrillicTag() {
    // Latin-1 frames holding Windows-1251 bytes and no TLAN: uchardet has to tell.
    return Id3v2Builder(3)
               .frame("TIT2", latin1Body(encodeLegacy("Группа крови на рукаве", "CP1251")))
               .frame("TPE1", latin1Body(encodeLegacy("Виктор Цой и группа Кино", "CP1251")))
               .frame("TALB", latin1Body(encodeLegacy("Звезда по имени Солнце", "CP1251")))
               .build() +
           mpegAudio(2);
}

Bytes westernTag() {
    // Windows-1252 bytes, guessed by uchardet among the single-byte code pages.
    return Id3v2Builder(3)
               .frame("TIT2", latin1Body(encodeLegacy("Café Müller, déjà vu à Noël", "CP1252")))
               .frame("TPE1", latin1Body(encodeLegacy("Françoise Hardy et les Garçons", "CP1252")))
               .build() +
           mpegAudio(2);
}

std::vector<File> files(const mp3e2e::ScratchFolder &scratch) {
    Id3v1Fields trailer = sampleId3v1();
    const Bytes bothTags =
        Id3v2Builder(3).frame("TIT2", latin1Body("Both")).frame("TPE1", latin1Body("Artist")).build() +
        mpegAudio(2) + id3v1(trailer);
    const Bytes utf16 = Id3v2Builder(4)
                            .frame("TIT2", textBody(1, "Ünïcödé ✓ 𝄞"))
                            .frame("COMM", commentBody(1, "eng", "", "ein Kommentar"))
                            .build() +
                        mpegAudio(2);
    const Bytes truncated =
        Id3v2Builder(4).frame("TIT2", latin1Body("Cut short")).statedSize(4000).build() + mpegAudio(1);
    // Pictures and chapters are read with the tag: a failure after it must not keep them.
    const Bytes media =
        Id3v2Builder(3)
            .frame("TIT2", latin1Body("Pictured"))
            .frame("APIC", pictureBody("image/png", 3, "cover", bytesOf("\x89PNG\r\n\x1a\n") + Bytes(40, 0)))
            .frame("CHAP", chapterBody("ch1", 0, 500, Bytes()))
            .build() +
        mpegAudio(2);
    const std::string bothPath = scratch.write("both.mp3", bothTags);
    const std::string fifoPath = scratch.path() + "/fifo.mp3";
    if (mkfifo(fifoPath.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    const auto inMemory = [](Bytes bytes) {
        return [bytes = std::move(bytes)] { return mp3sReadMemory(bytes.data(), bytes.size(), nullptr); };
    };
    const auto atPath = [](std::string path) {
        return [path = std::move(path)] { return mp3sReadPath(path.c_str(), nullptr); };
    };
    return {
        {"both tags", atPath(bothPath)},
        {"legacy 8-bit texts", inMemory(cyrillicTag())},
        {"Western 8-bit texts", inMemory(westernTag())},
        {"ID3v2.4 UTF-16", inMemory(utf16)},
        {"truncated tag", inMemory(truncated)},
        {"picture and chapter", inMemory(media)},
        {"missing file", atPath(scratch.path() + "/no such file.mp3")},
        {"FIFO", atPath(fifoPath)},
    };
}

// Empty when `got` is one of the outcomes allowed after a failed allocation: the whole read, or
// a failure that shows nothing of what was read, as mp3sFailure's result shows it.
std::string problemWith(const Outcome &got, const Outcome &whole, size_t failAt) {
    if (!got.made) return failAt == 1 ? "" : "no result, though the result record was allocated";
    // mp3sJson gives NULL when memory runs out writing it: the result stays whole.
    if (got.fields() == whole.fields()) return !got.json || got.json == whole.json ? "" : "a different JSON: " + *got.json;
    const bool outOfMemory = got.status == MP3S_IO_ERROR && got.errorNumber == ENOMEM;
    // A failure whose reason could not be kept still has its status and errno.
    const bool failedAsWhole = whole.status != MP3S_OK && whole.status != MP3S_NO_TAG &&
                               got.status == whole.status && got.errorNumber == whole.errorNumber &&
                               got.error.empty();
    if (outOfMemory || failedAsWhole) {
        const Outcome failure = failureOutcome(got.status, got.errorNumber, got.error);
        if (got.accessors != failure.accessors) return "a failure that keeps some of the read:\n" + got.accessors;
        if (got.json && got.json != failure.json) return "a failure whose JSON is not a failure's: " + *got.json;
        return "";
    }
    return "status " + std::to_string(got.status) + ", errno " + std::to_string(got.errorNumber) +
           ", JSON " + got.json.value_or("null") + "\n" + got.accessors;
}

TEST(AllocationFailure, EachFailedAllocationGivesTheWholeReadOrOutOfMemory) {
    if (!mp3fail::available()) GTEST_SKIP() << "allocations cannot be intercepted in this build";
    const mp3e2e::ScratchFolder scratch;
    for (const File &file : files(scratch)) {
        size_t total = 0;
        // No read gets as far as SIZE_MAX allocations, so nothing fails and this is the outcome
        // the others are measured against.
        const Outcome whole = readFailing(file, SIZE_MAX, mp3fail::Form::Transient, total);
        // The status is not checked, since the missing file is expected to fail; it still has to
        // give a result and a JSON.
        ASSERT_TRUE(whole.made && whole.json) << file.name;
        for (const mp3fail::Form form : {mp3fail::Form::Transient, mp3fail::Form::Persistent}) {
            SCOPED_TRACE(file.name + (form == mp3fail::Form::Transient ? ", transient" : ", persistent"));
            // Declared outside the loop because the check after it needs the final value.
            size_t failAt = 1;
            for (;; ++failAt) {
                size_t allocations = 0;
                const Outcome got = readFailing(file, failAt, form, allocations);
                const std::string problem = problemWith(got, whole, failAt);
                ASSERT_EQ(problem, "") << "allocation " << failAt << " of " << allocations;
                // The read ended before reaching allocation failAt. With 40 allocations, failAt 1
                // to 40 each hit one, and the run with 41 counts 40 and ends the loop.
                if (allocations < failAt) {
                    // Nothing failed this time: the read is the whole one.
                    ASSERT_TRUE(got.fields() == whole.fields() && got.json == whole.json);
                    break;
                }
            }
            // Ending at 1 would mean that no allocation was counted, and so that the loop had
            // tested nothing.
            EXPECT_GT(failAt, 1u);
        }
    }
}

TEST(AllocationFailure, LegacyTextsAreGuessedAsCyrillic) {
    // The table's legacy file reaches uchardet and iconv, or the loop above proves less.
    const Bytes bytes = cyrillicTag();
    Mp3sResult *result = mp3sReadMemory(bytes.data(), bytes.size(), nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(mp3sEncoding(result), "WINDOWS-1251");
    EXPECT_STREQ(mp3sTag(result, "title"), "Группа крови на рукаве");
    mp3sFree(result);
}

}  // namespace

namespace {

// What the program holds: with the allocator's caches of freed blocks off (the tunables the
// test runs with), a block freed is no longer counted.
size_t bytesInUse() { return mallinfo2().uordblks; }

// Many files in one call: the whole text, a text where a file's read failed, or NULL; and each
// result the call read is freed, whichever allocation failed.
TEST(AllocationFailure, ManyFilesInOneCallKeepNothingOfWhatFailed) {
    if (!mp3fail::available()) GTEST_SKIP() << "allocations cannot be intercepted in this build";
    const mp3e2e::ScratchFolder scratch;
    const Bytes tagged =
        Id3v2Builder(3).frame("TIT2", latin1Body("One")).frame("TPE1", latin1Body("Artist")).build() + mpegAudio(2);
    const std::string first = scratch.write("one.mp3", tagged);
    const std::string second = scratch.write("two.mp3", tagged);
    const char *const paths[] = {first.c_str(), second.c_str()};
    size_t length = 0;
    char *text = mp3sJsonOfPaths(paths, 2, nullptr, &length);
    ASSERT_NE(text, nullptr);
    const std::string whole(text, length);
    mp3sFreeText(text);
    for (size_t failAt = 1;; ++failAt) {
        SCOPED_TRACE("allocation " + std::to_string(failAt));
        const size_t before = bytesInUse();
        mp3fail::arm(failAt, mp3fail::Form::Transient);
        text = mp3sJsonOfPaths(paths, 2, nullptr, &length);
        const size_t allocations = mp3fail::disarm();
        if (text != nullptr) {
            const std::string got(text, length);
            // A file whose result could not be made stands as null.
            EXPECT_TRUE(got == whole || got.find("\"ok\":false") != std::string::npos ||
                        got.find("null,") == 0 || got.find(",null") == got.size() - 5)
                << got;
        }
        mp3sFreeText(text);
        EXPECT_EQ(bytesInUse(), before) << "bytes left in use";
        if (HasFailure() || allocations < failAt) break;
    }
}

}  // namespace
