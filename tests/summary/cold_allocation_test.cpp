// cold_allocation_test.cpp -- the n-th allocation of the first read of a fresh process fails,
// for every n: that read is whole or out of memory, and every later read of the process gives
// what it gives in a process where nothing failed. Caches filled at a cold start (converters,
// tables, a charset module that failed to load) must not keep the failure.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "failing_allocator.hpp"
#include "legacy_text.hpp"
#include "mp3summary.h"
#include "tag_builder.hpp"

using namespace mp3test;
using mp3e2e::encodeLegacy;

namespace {

struct ColdRead {
    Bytes bytes;
    const char *encoding;  // forced, or null
};

std::vector<ColdRead> coldReads() {
    const auto titled = [](const std::string &title, const std::string &artist) {
        return Id3v2Builder(3).frame("TIT2", latin1Body(title)).frame("TPE1", latin1Body(artist)).build() +
               mpegAudio(1);
    };
    return {
        {titled(encodeLegacy("静かな夜の歌です", "SHIFT_JIS"), encodeLegacy("山田花子", "SHIFT_JIS")), nullptr},
        {titled(encodeLegacy("아리랑", "CP949"), encodeLegacy("김소월", "CP949")), nullptr},
        {titled(encodeLegacy("我们的歌", "GBK"), encodeLegacy("王菲", "GBK")), nullptr},
        {titled(encodeLegacy("Группа крови", "CP1251"), encodeLegacy("Кино", "CP1251")), nullptr},
        {titled(encodeLegacy("Ça plane pour moi", "CP1252"), encodeLegacy("Ünïcødé", "CP1252")), nullptr},
        {titled(std::string("\xFE\xFF\x30\x42", 4), std::string("\x42\x30", 2)), "UTF-16"},
    };
}

// The read alone, so that nothing of the test's own allocates while a failure is armed.
Mp3sResult *readOnce(const ColdRead &read) {
    Mp3sOptions options;
    mp3sOptionsInit(&options);
    options.encoding = read.encoding;
    return mp3sReadMemory(read.bytes.data(), read.bytes.size(), &options);
}

// One line a read: status, errno, encoding and every tag and warning.
std::string describe(Mp3sResult *result) {
    if (result == nullptr) return "no result";
    std::string line = std::to_string(mp3sStatus(result)) + " " + std::to_string(mp3sErrno(result)) + " " +
                       (mp3sEncoding(result) != nullptr ? mp3sEncoding(result) : "-");
    for (size_t index = 0; index < mp3sTagCount(result); ++index) {
        line += std::string(" ") + mp3sTagKey(result, index) + "=" + mp3sTagValue(result, index);
    }
    for (size_t index = 0; index < mp3sWarningCount(result); ++index) line += std::string(" !") + mp3sWarning(result, index);
    mp3sFree(result);
    return line;
}

struct ColdRun {
    size_t allocations = 0;        // of the first read, while armed
    std::vector<std::string> lines;  // the first read, then every read again
};

// In a child forked from this process, which has read nothing yet: the first read with the
// failure armed, then all of them.
ColdRun runCold(const std::vector<ColdRead> &reads, size_t first, size_t failAt, mp3fail::Form form) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        mp3fail::arm(failAt, form);
        Mp3sResult *firstResult = readOnce(reads[first]);
        const size_t allocations = mp3fail::disarm();
        std::string out = std::to_string(allocations) + "\n" + describe(firstResult) + "\n";
        for (const ColdRead &read : reads) out += describe(readOnce(read)) + "\n";
        for (size_t written = 0; written < out.size();) {
            const ssize_t step = write(pipeEnds[1], out.data() + written, out.size() - written);
            if (step <= 0) _exit(2);
            written += static_cast<size_t>(step);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string all;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ColdRun run;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
    size_t start = 0;
    for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
        run.lines.push_back(all.substr(start, end - start));
    }
    if (!run.lines.empty()) {
        run.allocations = std::stoul(run.lines.front());
        run.lines.erase(run.lines.begin());
    }
    return run;
}

TEST(ColdAllocationFailure, NoFailedAllocationOfAColdStartChangesALaterRead) {
    if (!mp3fail::available()) GTEST_SKIP() << "allocations cannot be intercepted in this build";
    const std::vector<ColdRead> reads = coldReads();
    const std::string outOfMemory = std::to_string(MP3S_IO_ERROR) + " " + std::to_string(ENOMEM) + " -";
    for (size_t first = 0; first < reads.size(); ++first) {
        const ColdRun whole = runCold(reads, first, SIZE_MAX, mp3fail::Form::Transient);
        ASSERT_EQ(whole.lines.size(), reads.size() + 1);
        for (const mp3fail::Form form : {mp3fail::Form::Transient, mp3fail::Form::Persistent}) {
            SCOPED_TRACE("first read " + std::to_string(first) +
                         (form == mp3fail::Form::Transient ? ", transient" : ", persistent"));
            for (size_t failAt = 1;; ++failAt) {
                const ColdRun run = runCold(reads, first, failAt, form);
                ASSERT_EQ(run.lines.size(), reads.size() + 1) << "the process died at allocation " << failAt;
                const std::string &got = run.lines.front();
                // Without its first allocation there is no result record to report in.
                EXPECT_TRUE(got == whole.lines.front() || got == outOfMemory || (failAt == 1 && got == "no result"))
                    << "allocation " << failAt << ": " << got;
                for (size_t later = 0; later < reads.size(); ++later) {
                    ASSERT_EQ(run.lines[later + 1], whole.lines[later + 1])
                        << "read " << later << " after allocation " << failAt << " failed";
                }
                if (run.allocations < failAt) break;
            }
        }
    }
}

}  // namespace

namespace {

// How many allocations one read of `bytes` makes, on this thread.
size_t allocationsOf(const Bytes &bytes, const char *encoding) {
    Mp3sOptions options;
    mp3sOptionsInit(&options);
    options.encoding = encoding;
    mp3fail::arm(SIZE_MAX, mp3fail::Form::Transient);
    Mp3sResult *result = mp3sReadMemory(bytes.data(), bytes.size(), &options);
    const size_t allocations = mp3fail::disarm();
    mp3sFree(result);
    return allocations;
}

TEST(DecisionAllocations, WesternTextsAreDecidedWithoutAnAllocation) {
    if (!mp3fail::available()) GTEST_SKIP() << "allocations cannot be intercepted in this build";
    const Bytes western = Id3v2Builder(3)
                              .frame("TIT2", latin1Body(encodeLegacy("Über den Fluß", "CP1252")))
                              .frame("TPE1", latin1Body(encodeLegacy("Sigur Rós – Ágætis byrjun", "CP1252")))
                              .frame("TALB", latin1Body(encodeLegacy("Smörgåsbord för två", "CP1252")))
                              .build() +
                          mpegAudio(1);
    allocationsOf(western, nullptr);  // converters and tables of a first read, if any
    // Texts the one-pass test settles cost what forcing the same page costs: the decision
    // itself allocates nothing.
    const size_t forced = allocationsOf(western, "WINDOWS-1252");
    const size_t decided = allocationsOf(western, nullptr);
    EXPECT_EQ(decided, forced);
    EXPECT_EQ(allocationsOf(western, nullptr), decided);
}

// Texts that have to be guessed cost what the same texts named by TLAN cost, the warning that
// either carries included: scoring the pages allocates nothing.
TEST(DecisionAllocations, GuessedTextsAreDecidedWithoutAnAllocation) {
    if (!mp3fail::available()) GTEST_SKIP() << "allocations cannot be intercepted in this build";
    const auto file = [](const char *language) {
        Id3v2Builder tag(3);
        tag.frame("TIT2", latin1Body(encodeLegacy("Подмосковные вечера", "CP1251")))
            .frame("TPE1", latin1Body(encodeLegacy("Владимир Трошин", "CP1251")));
        tag.frame("TLAN", latin1Body(language));
        return tag.build() + mpegAudio(1);
    };
    // An unknown language leaves the texts to the guess; "rus" names Windows-1251.
    const Bytes guessed = file("xxx");
    const Bytes named = file("rus");
    allocationsOf(guessed, nullptr);
    allocationsOf(named, nullptr);
    const size_t byName = allocationsOf(named, nullptr);
    EXPECT_EQ(allocationsOf(guessed, nullptr), byName);
}

}  // namespace
