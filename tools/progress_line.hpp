// progress_line.hpp -- a line on stderr with files done, files per second and the time left.
#pragma once

#include <chrono>
#include <cstddef>

namespace mp3summary {

class ProgressLine {
public:
    ProgressLine(size_t total, bool enabled);
    // Redrawn at most a few times a second.
    void update(size_t done);
    // Clears the line.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    size_t total_;
    bool enabled_;
    bool drawn_ = false;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
};

}  // namespace mp3summary
