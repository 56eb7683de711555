// output_writer.cpp -- buffered writes that go on after a signal and stop at the first failure.
#include "output_writer.hpp"

#include <unistd.h>

#include <cerrno>

namespace mp3summary {

namespace {

constexpr size_t kBlockSize = 64 * 1024;

}  // namespace

OutputWriter::OutputWriter(int fd) : fd_(fd), eager_(::isatty(fd) == 1) { block_.reserve(kBlockSize); }

void OutputWriter::add(const std::string &text) {
    if (failed()) return;
    if (block_.size() + text.size() > kBlockSize) flush();
    if (text.size() >= kBlockSize) {
        writeAll(text.data(), text.size());
    } else {
        block_ += text;
    }
    if (eager_) flush();
}

void OutputWriter::flush() {
    if (!block_.empty()) writeAll(block_.data(), block_.size());
    block_.clear();
}

void OutputWriter::writeAll(const char *data, size_t size) {
    while (size > 0 && !failed()) {
        const ssize_t wrote = ::write(fd_, data, size);
        if (wrote > 0) {
            data += wrote;
            size -= static_cast<size_t>(wrote);
        } else if (wrote < 0 && errno == EINTR) {
            // A stop signal: what was begun is finished.
            continue;
        } else {
            error_ = wrote < 0 ? errno : EIO;
        }
    }
}

}  // namespace mp3summary
