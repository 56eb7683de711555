// zero_scan_test.cpp -- the zero-byte scans, every form against the plain definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "id3/zero_scan.hpp"

using namespace mp3;

namespace {

using Scan = size_t (*)(const uint8_t *, size_t);

// The scans the build may use for firstZeroPair, and firstZeroPair itself.
struct PairForm {
    const char *name;
    Scan firstZeroPair;
};

std::vector<PairForm> pairForms() {
    std::vector<PairForm> all = {{"portable", firstZeroPairPortable}, {"chosen", firstZeroPair}};
#if defined(__SSE2__)
    all.push_back({"sse2", firstZeroPairSse2});
#endif
    return all;
}

size_t expectedFirstZero(const std::vector<uint8_t> &bytes) {
    for (size_t offset = 0; offset < bytes.size(); ++offset) {
        if (bytes[offset] == 0) return offset;
    }
    return bytes.size();
}

size_t expectedPair(const std::vector<uint8_t> &bytes) {
    for (size_t offset = 0; offset + 1 < bytes.size(); offset += 2) {
        if (bytes[offset] == 0 && bytes[offset + 1] == 0) return offset;
    }
    return bytes.size();
}

// Sizes across two and a half blocks, zeros placed at every offset: alone, as
// a pair (a UTF-16 terminator only at an even offset), and as a zero tail.
std::vector<std::pair<std::string, std::vector<uint8_t>>> patterns() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> all;
    for (size_t size = 0; size <= 40; ++size) {
        std::vector<uint8_t> plain(size);
        for (size_t index = 0; index < size; ++index) plain[index] = static_cast<uint8_t>(0x41 + index);
        all.emplace_back("size " + std::to_string(size), plain);
        for (size_t place = 0; place < size; ++place) {
            const std::string where = " size " + std::to_string(size) + " at " + std::to_string(place);
            std::vector<uint8_t> zero = plain;
            zero[place] = 0;
            all.emplace_back("zero" + where, zero);
            if (place + 1 < size) {
                std::vector<uint8_t> pair = plain;
                pair[place] = pair[place + 1] = 0;
                all.emplace_back("pair" + where, pair);
            }
            std::vector<uint8_t> tail = plain;
            for (size_t index = place; index < size; ++index) tail[index] = 0;
            all.emplace_back("tail" + where, tail);
        }
    }
    return all;
}

}  // namespace

// Each pattern as a view of its own, started one byte in as well so blocks fall on other alignments.
template <typename Check>
void forEachView(Check check) {
    for (const auto &[name, bytes] : patterns()) {
        for (size_t skip = 0; skip < 2 && skip <= bytes.size(); ++skip) {
            SCOPED_TRACE(name + " skip " + std::to_string(skip));
            const std::vector<uint8_t> view(bytes.begin() + static_cast<long>(skip), bytes.end());
            std::vector<uint8_t> copy(view.size() + 1);
            std::copy(view.begin(), view.end(), copy.begin() + 1);
            check(copy.data() + 1, view);
        }
    }
}

TEST(ZeroScan, FirstZeroMatchesTheDefinition) {
    forEachView([](const uint8_t *data, const std::vector<uint8_t> &view) {
        EXPECT_EQ(firstZero(data, view.size()), expectedFirstZero(view));
    });
    EXPECT_EQ(firstZero(nullptr, 0), 0u);
}

TEST(ZeroScan, EveryPairFormMatchesTheDefinition) {
    for (const PairForm &form : pairForms()) {
        SCOPED_TRACE(form.name);
        forEachView([&](const uint8_t *data, const std::vector<uint8_t> &view) {
            EXPECT_EQ(form.firstZeroPair(data, view.size()), expectedPair(view));
        });
    }
    EXPECT_EQ(firstZeroPair(nullptr, 0), 0u);
}
