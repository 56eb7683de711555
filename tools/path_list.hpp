// path_list.hpp -- the paths of --files-from, read a block at a time, never the whole list at once.
#pragma once

#include <string>
#include <vector>

namespace mp3summary {

class PathList {
public:
    // Reads `fd` (not owned); entries end with `separator` ('\n', or '\0' for -0).
    // Empty entries are skipped; the last entry needs no separator.
    PathList(int fd, char separator);
    PathList(const PathList &) = delete;
    PathList &operator=(const PathList &) = delete;

    // False at the end of the list, on a read error, or when a read was
    // interrupted by a stop signal.
    bool next(std::string &path);
    // True when the entry `next` gave holds a NUL byte: it names no file (newline separators only).
    bool heldNul() const { return heldNul_; }
    // True when the next call may wait for the list's writer.
    bool wouldBlock() const;
    int readError() const { return readError_; }
    // The buffer grows only for an entry longer than it.
    size_t bufferSize() const { return buffer_.size(); }
    static size_t initialBufferSize();

private:
    bool take(std::string &path);
    bool refill();

    int fd_;
    char separator_;
    std::vector<char> buffer_;
    size_t start_ = 0;
    size_t end_ = 0;
    bool ended_ = false;
    bool heldNul_ = false;
    int readError_ = 0;
};

}  // namespace mp3summary
