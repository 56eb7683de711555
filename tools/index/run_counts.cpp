// run_counts.cpp -- counts with thousands separated, for a line read at a glance.
#include "run_counts.hpp"

namespace mp3summary {

namespace {

std::string grouped(size_t number) {
    std::string digits = std::to_string(number);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

}  // namespace

std::string countsLine(const RunCounts &counts) {
    return "index: " + grouped(counts.files()) + (counts.files() == 1 ? " file: " : " files: ") +
           grouped(counts.added) + " added, " + grouped(counts.changed) + " changed, " + grouped(counts.removed) +
           " removed, " + grouped(counts.unchanged) + " unchanged, " + grouped(counts.failed) + " failed";
}

}  // namespace mp3summary
