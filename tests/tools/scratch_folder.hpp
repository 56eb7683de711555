// scratch_folder.hpp -- a temporary folder for one test's files, removed with everything in it.
#pragma once

#include <string>

#include "tag_builder.hpp"

namespace mp3e2e {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::string &path() const { return path_; }
    // Writes `bytes` to `name` (a path inside the folder; its folders are made) and returns the full path.
    std::string write(const std::string &name, const mp3test::Bytes &bytes) const;
    std::string makeFolder(const std::string &name) const;

private:
    std::string path_;
};

}  // namespace mp3e2e
