// file_opening.hpp -- opens a named or found file for reading, refusing folders and special files.
#pragma once

#include <string>

#include "path_item.hpp"

namespace mp3summary {

class OpenedFile {
public:
    explicit OpenedFile(const PathItem &item);
    ~OpenedFile();
    OpenedFile(const OpenedFile &) = delete;
    OpenedFile &operator=(const OpenedFile &) = delete;

    int fd() const { return fd_; }         // -1 when `error` is set
    const std::string &error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace mp3summary
