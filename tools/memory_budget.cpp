// memory_budget.cpp -- a counting budget of bytes shared by the worker threads.
#include "memory_budget.hpp"

namespace mp3summary {

void MemoryBudget::take(uint64_t bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    freed_.wait(lock, [&] { return fits(bytes); });
    held_ += bytes;
}

bool MemoryBudget::tryTake(uint64_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!fits(bytes)) return false;
    held_ += bytes;
    return true;
}

void MemoryBudget::give(uint64_t bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ -= bytes;
    }
    freed_.notify_all();
}

}  // namespace mp3summary
