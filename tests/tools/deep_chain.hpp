// deep_chain.hpp -- a chain of nested folders deeper than PATH_MAX, made and removed through
// descriptors, one open at a time.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "tag_builder.hpp"

namespace mp3e2e {

class DeepChain {
public:
    // `levels` folders, each named `nameLength` times 'd', one inside the other below `root`.
    DeepChain(const std::string &root, size_t levels, size_t nameLength = 200);
    ~DeepChain();
    DeepChain(const DeepChain &) = delete;
    DeepChain &operator=(const DeepChain &) = delete;

    bool made() const { return made_; }
    // The path below root of `level` (0 is root itself).
    std::string below(size_t level) const;
    // Writes `file` into the folder of `level`.
    void write(size_t level, const std::string &file, const mp3test::Bytes &bytes);

private:
    // The folder of `level`, reached a name at a time; -1 when it cannot be.
    int open(size_t level) const;

    std::string root_;
    std::string name_;
    size_t levels_;
    bool made_ = false;
    std::map<size_t, std::vector<std::string>> files_;
};

}  // namespace mp3e2e
