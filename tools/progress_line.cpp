// progress_line.cpp -- drawing and clearing the progress line.
#include "progress_line.hpp"

#include <cstdio>

namespace mp3summary {

// Draws a progress line on stderr over itself, with the rate measured from construction. Calls to
// update redraw it, and finish wipes it and resets drawn_, so a later update would draw again at
// once.
ProgressLine::ProgressLine(bool enabled, size_t threshold)
    : enabled_(enabled), threshold_(threshold), start_(Clock::now()), lastDraw_(start_) {}

void ProgressLine::update(size_t done, size_t found, bool allFound) {
    if (!enabled_ || found <= threshold_) return;
    const Clock::time_point now = Clock::now();
    const bool last = allFound && done == found;
    // The first draw and the final count skip the 100 ms limit, so the line ends on the true
    // total.
    if (drawn_ && !last && now - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    if (allFound) {
        char left[32] = "?";
        // 200 of 1000 files in 4 s is 50 files/s, so 800 / 50 shows 16s.
        if (rate > 0) std::snprintf(left, sizeof left, "%.0fs", static_cast<double>(found - done) / rate);
        std::fprintf(stderr, "\r\033[K%zu/%zu files, %.0f files/s, %s left", done, found, rate, left);
    } else {
        std::fprintf(stderr, "\r\033[K%zu/%zu+ files, %.0f files/s", done, found, rate);
    }
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressLine::finish() {
    if (!enabled_ || !drawn_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    drawn_ = false;
}

}  // namespace mp3summary
