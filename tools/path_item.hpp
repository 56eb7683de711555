// path_item.hpp -- one file to read, as named or found, with the folder it is opened from.
#pragma once

#include <memory>
#include <string>

namespace mp3summary {

// An open folder; closed when the walk has left it and no file found in it is still waiting.
class FolderHandle {
public:
    explicit FolderHandle(int fd) : fd_(fd) {}
    ~FolderHandle();
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

struct PathItem {
    std::string path;  // as shown; may be longer than PATH_MAX
    // When set, the file is opened as path.substr(nameOffset) relative to this folder,
    // so that the length of `path` never matters.
    std::shared_ptr<const FolderHandle> folder;
    size_t nameOffset = 0;
    std::string error;  // set when the path cannot be read; reported in its place
};

}  // namespace mp3summary
