// layout_test.cpp -- the records that cross the boundary keep their byte layout.
#include <gtest/gtest.h>

#include <cstddef>

#include "mp3reader.h"

// The header pins every offset with static_assert; these spell out what is
// not pinned there and what a host copy relies on.
TEST(Layout, HostObjectsAndSummaryHaveTheirSizes) {
    EXPECT_EQ(sizeof(SummaryInfo), 248u);
    EXPECT_EQ(sizeof(UserDefList), 16u);
    EXPECT_EQ(sizeof(UserDefEntry), 24u);
    EXPECT_EQ(sizeof(ReaderInterface), 48u);
    EXPECT_EQ(offsetof(ReaderContext, hostValue1), 0u);
    EXPECT_EQ(offsetof(ReaderContext, hostValue2), 8u);
    EXPECT_EQ(offsetof(ReaderContext, commentSource), 312u);
    EXPECT_EQ(offsetof(ReaderContext, entryCapacity), 316u);
    EXPECT_EQ(offsetof(ReaderContext, frameRow), 320u);
}
