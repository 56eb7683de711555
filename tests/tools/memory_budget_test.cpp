// memory_budget_test.cpp -- the cap on tag bytes read at once by all threads.
#include "memory_budget.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace mp3summary;

namespace {

TEST(MemoryBudget, ClaimsShareTheTotalAndAnOversizedOneGoesAlone) {
    MemoryBudget budget(256);
    EXPECT_TRUE(budget.tryTake(200));
    EXPECT_TRUE(budget.tryTake(56));
    EXPECT_FALSE(budget.tryTake(1));
    budget.give(56);
    EXPECT_FALSE(budget.tryTake(57));
    EXPECT_TRUE(budget.tryTake(10));
    budget.give(10);
    budget.give(200);
    // More than the whole budget: only with nothing else held, and then nothing else fits.
    EXPECT_TRUE(budget.tryTake(1000));
    EXPECT_FALSE(budget.tryTake(1));
    budget.give(1000);
    EXPECT_TRUE(budget.tryTake(256));
    budget.give(256);
}

TEST(MemoryBudget, AWaitingClaimGoesWhenEnoughIsGivenBack) {
    MemoryBudget budget(100);
    budget.take(80);
    std::thread waiting([&] {
        const BudgetShare share(&budget, 50);
        EXPECT_FALSE(budget.tryTake(51));
    });
    budget.give(80);
    waiting.join();
    EXPECT_TRUE(budget.tryTake(100));
}

}  // namespace
