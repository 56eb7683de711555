// peak_memory_test.cpp -- peak resident memory of a process that reads one hostile file.
// Each test runs in its own process (see tests/CMakeLists.txt), so nothing else inflates the peak.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>

#include "fake_host.hpp"
#include "hostile_files.hpp"
#include "mp3reader.h"

using namespace mp3test;

namespace {

constexpr long kBoundKiB = 64 * 1024;

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // KiB on Linux
}

// The sanitizers' shadow memory and quarantine are the tool's, not the reader's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

void expectWithinBound(const char *what) {
    const long peak = peakResidentKiB();
    std::printf("peak resident memory after %s: %ld KiB\n", what, peak);
    testing::Test::RecordProperty("peak_resident_kib", static_cast<int>(peak));
    if (kUnderAddressSanitizer) return;
    EXPECT_LT(peak, kBoundKiB);
}

TEST(PeakMemory, ClaimedHugeTagOverASmallFileFailsCleanly) {
    FakeHost host;
    MemoryStream stream(claimedHugeTagFile());
    {
        BoundContext context(host, stream);
        SummaryInfo summary{};
        summary.title = reinterpret_cast<char *>(&summary);  // stays unless a summary is copied
        EXPECT_EQ(mp3GetSummaryInfo(context.get(), &summary, 0), 0);
        EXPECT_EQ(summary.title, reinterpret_cast<char *>(&summary));
        // The whole claim was granted, and given back when the read came up short.
        const size_t contextBytes = static_cast<size_t>(host.requestedSizes().front());
        EXPECT_EQ(host.peakBytes(), size_t{0x1FFFFFFF} + 1 + contextBytes);
    }
    EXPECT_EQ(host.liveBlocks(), 0u);
    expectWithinBound("a 512 MiB claim over 2 KB");
}

TEST(PeakMemory, MegabyteOfMinimalFrames) {
    FakeHost host;
    MemoryStream stream(minimalFramesFile());
    {
        BoundContext context(host, stream);
        SummaryInfo summary{};
        mp3GetSummaryInfo(context.get(), &summary, 0);
        ASSERT_NE(summary.userDefs, nullptr);
        EXPECT_EQ(summary.userDefs->count, static_cast<int32_t>(kMinimalFrameCount));
        std::printf("host bytes at peak: %zu\n", host.peakBytes());
    }
    EXPECT_EQ(host.liveBlocks(), 0u);
    expectWithinBound("a 1 MB tag of minimal frames");
}

}  // namespace
