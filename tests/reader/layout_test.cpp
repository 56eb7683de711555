// layout_test.cpp -- the records that cross the boundary keep their byte layout.
#include <gtest/gtest.h>

#include <cstddef>

#include "mp3reader.h"
#include "reader/context_state.hpp"

// The header pins every offset with static_assert; these spell out what is
// not pinned there and what a host copy relies on.
TEST(Layout, HostObjectsAndSummaryHaveTheirSizes) {
    EXPECT_EQ(sizeof(SummaryInfo), 248u);
    EXPECT_EQ(sizeof(UserDefList), 16u);
    EXPECT_EQ(sizeof(UserDefEntry), 24u);
    EXPECT_EQ(sizeof(ReaderInterface), 48u);
    EXPECT_EQ(offsetof(ReaderContext, hostValue1), 0u);
    EXPECT_EQ(offsetof(ReaderContext, hostValue2), 8u);
}

TEST(Layout, ContextRecordEndsWithTheContractAndTheLibraryStateFollowsIt) {
    // summaryReady, at 304, is the last field hosts see; the rest is padding.
    EXPECT_EQ(sizeof(ReaderContext), 312u);
    EXPECT_EQ(offsetof(mp3::ContextBlock, context), 0u);
    EXPECT_GE(offsetof(mp3::ContextBlock, state), sizeof(ReaderContext));
}
