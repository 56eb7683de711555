// memory_budget_test.cpp -- the cap on tag bytes read at once by all threads.
#include "memory_budget.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace mp3summary;

namespace {

TEST(MemoryBudget, ClaimsThatFitGoAtOnceAndAnOversizedOneGoesAlone) {
    MemoryBudget budget(256);
    EXPECT_TRUE(budget.tryTake(200));
    EXPECT_TRUE(budget.tryTake(56));  // exactly the rest
    EXPECT_FALSE(budget.tryTake(1));
    budget.give(56);
    EXPECT_FALSE(budget.tryTake(57));
    EXPECT_TRUE(budget.tryTake(10));
    budget.give(10);
    budget.give(200);
    // More than the whole budget: refused beside anything held, taken when nothing is.
    EXPECT_TRUE(budget.tryTake(1));
    EXPECT_FALSE(budget.tryTake(1000));
    budget.give(1);
    EXPECT_TRUE(budget.tryTake(1000));
    EXPECT_FALSE(budget.tryTake(1));
    budget.give(1000);
    // A take that waited here would never return: nothing else gives back.
    budget.take(256);
    EXPECT_FALSE(budget.tryTake(1));
    budget.give(256);
    EXPECT_TRUE(budget.tryTake(256));
    budget.give(256);
}

// The waiting thread says it is about to take, and the main thread only then marks the
// bytes given back: a take that did not wait would see the mark still unset.
void expectTakeWaitsForGive(MemoryBudget &budget, uint64_t held, uint64_t wanted) {
    budget.take(held);
    std::atomic<bool> given{false};
    std::promise<void> aboutToTake;
    std::thread waiting([&] {
        aboutToTake.set_value();
        const BudgetShare share(&budget, wanted);
        EXPECT_TRUE(given.load());
    });
    aboutToTake.get_future().wait();
    given = true;
    budget.give(held);
    waiting.join();
}

TEST(MemoryBudget, AClaimThatDoesNotFitWaitsUntilEnoughIsGivenBack) {
    {
        SCOPED_TRACE("80 held of 100, 50 wanted");
        MemoryBudget budget(100);
        expectTakeWaitsForGive(budget, 80, 50);
    }
    {
        SCOPED_TRACE("an oversized claim held, 1 wanted");
        MemoryBudget budget(256);
        expectTakeWaitsForGive(budget, 1000, 1);
    }
    {
        SCOPED_TRACE("something held, an oversized claim wanted");
        MemoryBudget budget(256);
        expectTakeWaitsForGive(budget, 1, 1000);
    }
}

}  // namespace
