// tag_labels_test.cpp -- the tool's labels against libmp3summary's own key table, and the labels
// of described keys.
#include "tag_labels.hpp"

#include <gtest/gtest.h>

#include "described_labels.hpp"

#include <set>
#include <string>

#include "summary/tags/common_keys.hpp"

using namespace mp3summary;

namespace {

// The two tables are kept apart, library and tool; this ties them key for key.
TEST(TagLabels, EveryCommonKeyHasALabelOfItsOwn) {
    std::set<std::string> labels;
    std::string previous;
    for (const mp3s_impl::CommonKey &common : mp3s_impl::kCommonKeys) {
        SCOPED_TRACE(common.key);
        // The rows of one key stand together: its label is checked once.
        if (previous == common.key) continue;
        previous = common.key;
        const char *label = labelForKey(common.key);
        ASSERT_NE(label, nullptr);
        EXPECT_NE(std::string(label), "");
        EXPECT_TRUE(labels.insert(label).second) << label;
    }
}

TEST(TagLabels, KeysThatAreNotCommonHaveNone) {
    for (const char *key : {"TXXX:MOOD", "WXXX:shop", "comment:x", "TXYZ", "Subtitle/Description refinement",
                            "Title", ""}) {
        EXPECT_EQ(labelForKey(key), nullptr) << key;
    }
}

TEST(TagLabels, DescribedKeysAreLabelledByTheirDescription) {
    const struct {
        const char *key;
        const char *label;
    } cases[] = {
        {"comment:Songs-DB_Custom1", "Comment (Songs-DB_Custom1)"},
        {"lyrics:verse", "Lyrics (verse)"},
        {"TXXX:MOOD", "Text (MOOD)"},
        {"WXXX:shop", "Link (shop)"},
        {"comment:", "Comment ()"},
        {"TXYZ", ""},
        {"title", ""},
        {"comments:x", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(describedLabel(c.key), c.label);
    }
}

}  // namespace
