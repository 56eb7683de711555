// path_list.cpp -- splitting a stream of paths on newlines or NUL bytes.
#include "path_list.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "stop_signals.hpp"

namespace mp3summary {

namespace {

// Cuts a descriptor's bytes into entries inside one buffer, where start_ to end_ marks what has
// been read and not yet handed out. next asks take for an entry; take looks for a separator in
// those bytes and calls refill when it finds none. Once refill brings nothing, ended_ stops
// further reads.
constexpr size_t kBlockSize = 64 * 1024;

}  // namespace

size_t PathList::initialBufferSize() { return kBlockSize; }

PathList::PathList(int fd, char separator) : fd_(fd), separator_(separator), buffer_(kBlockSize) {}

bool PathList::wouldBlock() const {
    return !ended_ && std::memchr(buffer_.data() + start_, separator_, end_ - start_) == nullptr;
}

bool PathList::refill() {
    // Moving the unread bytes to the front makes room before the buffer is grown: with start_ 10
    // and end_ 65536, end_ becomes 65526 and 10 bytes are free. With no room, read would be asked
    // for zero bytes and its 0 taken for the end of the list.
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    // An entry longer than the buffer makes it grow; that one entry is then held whole.
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (got > 0) {
            end_ += static_cast<size_t>(got);
            return true;
        }
        if (got == 0) return false;
        // A stop signal ends the reading without setting readError_.
        if (errno == EINTR && stopSignal() == 0) continue;
        if (errno != EINTR) readError_ = errno;
        return false;
    }
}

bool PathList::next(std::string &path) {
    if (!take(path)) return false;
    heldNul_ = separator_ != '\0' && std::memchr(path.data(), '\0', path.size()) != nullptr;
    return true;
}

bool PathList::take(std::string &path) {
    for (;;) {
        if (ended_ && start_ == end_) return false;
        const char *from = buffer_.data() + start_;
        const void *found = std::memchr(from, separator_, end_ - start_);
        if (found != nullptr) {
            const size_t length = static_cast<size_t>(static_cast<const char *>(found) - from);
            start_ += length + 1;
            if (length == 0) continue;
            path.assign(from, length);
            return true;
        }
        if (ended_) {
            path.assign(from, end_ - start_);
            start_ = end_;
            return true;
        }
        if (!refill()) ended_ = true;
    }
}

}  // namespace mp3summary
