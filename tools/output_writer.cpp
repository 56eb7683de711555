// output_writer.cpp -- buffered writes that go on after a signal and stop at the first failure.
#include "output_writer.hpp"

#include <unistd.h>

#include "write_all.hpp"

namespace mp3summary {

namespace {

constexpr size_t kBlockSize = 64 * 1024;

}  // namespace

OutputWriter::OutputWriter(int fd) : fd_(fd), eager_(::isatty(fd) == 1) { block_.reserve(kBlockSize); }

void OutputWriter::add(const std::string &text) {
    if (failed()) return;
    if (block_.size() + text.size() > kBlockSize) flush();
    if (text.size() >= kBlockSize) {
        if (!failed()) error_ = writeAll(fd_, text.data(), text.size());
    } else {
        block_ += text;
    }
    if (eager_) flush();
}

void OutputWriter::flush() {
    if (!block_.empty() && !failed()) error_ = writeAll(fd_, block_.data(), block_.size());
    block_.clear();
}

}  // namespace mp3summary
