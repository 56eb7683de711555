// memory_budget.hpp -- caps the tag bytes that all threads read at once, so -j N does not multiply a large tag.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace mp3summary {

class MemoryBudget {
public:
    explicit MemoryBudget(uint64_t total) : total_(total) {}

    // Waits until `bytes` fit beside what the other threads hold; a claim
    // larger than the whole budget goes once nothing else is held.
    void take(uint64_t bytes);
    // Takes `bytes` if they fit now, by the same rule; never waits.
    bool tryTake(uint64_t bytes);
    void give(uint64_t bytes);

private:
    bool fits(uint64_t bytes) const { return held_ == 0 || (held_ <= total_ && bytes <= total_ - held_); }

    const uint64_t total_;
    uint64_t held_ = 0;
    std::mutex mutex_;
    std::condition_variable freed_;
};

// Holds a share of the budget for as long as it lives.
class BudgetShare {
public:
    BudgetShare(MemoryBudget *budget, uint64_t bytes) : budget_(budget), bytes_(bytes) {
        if (budget_ != nullptr && bytes_ > 0) budget_->take(bytes_);
    }
    ~BudgetShare() {
        if (budget_ != nullptr && bytes_ > 0) budget_->give(bytes_);
    }
    BudgetShare(const BudgetShare &) = delete;
    BudgetShare &operator=(const BudgetShare &) = delete;

private:
    MemoryBudget *budget_;
    uint64_t bytes_;
};

}  // namespace mp3summary
