// output_writer.hpp -- whole results to a descriptor, in blocks, never a part of one left behind.
#pragma once

#include <string>

namespace mp3summary {

class OutputWriter {
public:
    // Does not own `fd`. On a terminal every result goes out at once.
    explicit OutputWriter(int fd);
    // What is held goes out, so a run ended by an exception still writes the results it made.
    ~OutputWriter() { flush(); }
    OutputWriter(const OutputWriter &) = delete;
    OutputWriter &operator=(const OutputWriter &) = delete;

    // Appends one result; writes out when the block is full. Nothing after a failed write.
    void add(const std::string &text);
    void flush();
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

private:
    int fd_;
    bool eager_;
    std::string block_;
    int error_ = 0;
};

}  // namespace mp3summary
