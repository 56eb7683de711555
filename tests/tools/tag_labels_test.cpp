// tag_labels_test.cpp -- the tool's labels against libmp3summary's own list of common keys.
#include "tag_labels.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "summary/common_keys.hpp"

using namespace mp3summary;

namespace {

// The two tables are kept apart, library and tool; this ties them key for key.
TEST(TagLabels, EveryCommonKeyHasALabelOfItsOwn) {
    std::set<std::string> labels;
    for (const mp3s_impl::CommonKey &common : mp3s_impl::kCommonKeys) {
        SCOPED_TRACE(common.key);
        const char *label = labelForKey(common.key);
        ASSERT_NE(label, nullptr);
        EXPECT_NE(std::string(label), "");
        EXPECT_TRUE(labels.insert(label).second) << label;
    }
}

TEST(TagLabels, KeysThatAreNotCommonHaveNone) {
    for (const char *key : {"TXXX:MOOD", "WXXX:shop", "Subtitle/Description refinement", "Title", ""}) {
        EXPECT_EQ(labelForKey(key), nullptr) << key;
    }
}

}  // namespace
