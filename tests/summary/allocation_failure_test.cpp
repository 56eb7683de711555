// allocation_failure_test.cpp -- the n-th allocation of a read fails, for every n: the result is
// the whole read or out of memory, never less, and nothing leaks or aborts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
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

// What a caller can see of one result, copied out with no failure armed.
struct Outcome {
    // Stays false when the read returned a null result; the other fields then keep their defaults
    // and mean nothing.
    bool made = false;
    Mp3sStatus status = MP3S_OK;
    int errorNumber = 0;
    std::string error;
    std::optional<std::string> encoding;
    std::vector<std::pair<std::string, std::string>> tags;
    std::vector<std::string> warnings;
    std::optional<std::string> json;

    // A tuple of references, so it must not outlive the Outcome. The JSON is left out on purpose:
    // it may be null beside an otherwise whole read, and problemWith judges it separately.
    auto fields() const { return std::tie(made, status, errorNumber, error, encoding, tags, warnings); }
};

// Keeps a null text apart from an empty one, so that the comparison with the whole read notices
// when one turns into the other.
std::optional<std::string> textOf(const char *text) {
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// Copies everything, so it has to run before mp3sFree. The JSON is passed in and not made here,
// because making it allocates and belongs in the armed part of the read.
Outcome outcomeOf(const Mp3sResult *result, const char *json) {
    Outcome outcome;
    if (result == nullptr) return outcome;
    outcome.made = true;
    outcome.status = mp3sStatus(result);
    outcome.errorNumber = mp3sErrno(result);
    // Unlike the encoding, a null error and an empty one count as the same.
    outcome.error = textOf(mp3sError(result)).value_or("");
    outcome.encoding = textOf(mp3sEncoding(result));
    for (size_t index = 0; index < mp3sTagCount(result); ++index) {
        outcome.tags.emplace_back(mp3sTagKey(result, index), mp3sTagValue(result, index));
    }
    for (size_t index = 0; index < mp3sWarningCount(result); ++index) {
        outcome.warnings.emplace_back(mp3sWarning(result, index));
    }
    outcome.json = textOf(json);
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

// The folder must outlive the returned entries, since those with a path open it only when they are
// read. Bytes and paths are moved into the closures, so the entries need none of the locals here.
std::vector<File> files(const mp3e2e::ScratchFolder &scratch) {
    Id3v1Fields trailer = sampleId3v1();
    const Bytes bothTags =
        Id3v2Builder(3).frame("TIT2", latin1Body("Both")).frame("TPE1", latin1Body("Artist")).build() +
        mpegAudio(2) + id3v1(trailer);
    // The last character of the title lies outside the 16-bit range, so UTF-16 takes two units for
    // it, D834 and DD1E.
    const Bytes utf16 = Id3v2Builder(4)
                            .frame("TIT2", textBody(1, "Ünïcödé ✓ 𝄞"))
                            .frame("COMM", commentBody(1, "eng", "", "ein Kommentar"))
                            .build() +
                        mpegAudio(2);
    // The tag states 4000 bytes, far more than its one short text frame fills.
    const Bytes truncated =
        Id3v2Builder(4).frame("TIT2", latin1Body("Cut short")).statedSize(4000).build() + mpegAudio(1);
    const std::string bothPath = scratch.write("both.mp3", bothTags);
    const std::string fifoPath = scratch.path() + "/fifo.mp3";
    // Nothing ever opens the FIFO for writing, so a read that waited for a writer would hang the
    // test.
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
        {"missing file", atPath(scratch.path() + "/no such file.mp3")},
        {"FIFO", atPath(fifoPath)},
    };
}

// Empty when `got` is one of the outcomes allowed after a failed allocation.
std::string problemWith(const Outcome &got, const Outcome &whole, size_t failAt) {
    // The result record is the first allocation, so only failAt 1 may leave the caller with no
    // result at all.
    if (!got.made) return failAt == 1 ? "" : "no result, though the result record was allocated";
    // A null JSON passes here, as the failed allocation may have been one of its own; a JSON that
    // is there must match exactly.
    if (got.fields() == whole.fields()) {
        if (got.json && *got.json != whole.json.value_or("")) return "a different JSON: " + *got.json;
        return "";
    }
    // Out of memory has to come alone: tags or warnings beside it would be a partial read.
    if (got.status == MP3S_IO_ERROR && got.errorNumber == ENOMEM) {
        if (!got.tags.empty() || !got.warnings.empty()) return "out of memory, with tags or warnings";
        return "";
    }
    // A failure whose reason could not be kept still has its status and errno.
    if (whole.status != MP3S_OK && whole.status != MP3S_NO_TAG && got.status == whole.status &&
        got.errorNumber == whole.errorNumber && got.error.empty() && got.tags.empty()) {
        return "";
    }
    // What is left is a partial or altered read, such as an OK status with one tag fewer. The text
    // becomes the assertion's message.
    return "status " + std::to_string(got.status) + ", errno " + std::to_string(got.errorNumber) +
           ", " + std::to_string(got.tags.size()) + " tags, JSON " + got.json.value_or("null");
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
