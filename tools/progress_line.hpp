// progress_line.hpp -- a line on stderr with files done, files per second and the time left.
#pragma once

#include <chrono>
#include <cstddef>

namespace mp3summary {

class ProgressLine {
public:
    // Drawn only once more than `threshold` files were found.
    ProgressLine(bool enabled, size_t threshold);
    // Redrawn at most a few times a second. Until every file is found the
    // total is not known, and the line says how many were found so far.
    void update(size_t done, size_t found, bool allFound);
    // Clears the line.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    size_t threshold_;
    bool drawn_ = false;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
};

}  // namespace mp3summary
