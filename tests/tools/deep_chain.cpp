// deep_chain.cpp -- mkdirat and openat down the chain, unlinkat and ".." back up.
#include "deep_chain.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mp3e2e {

namespace {

// Makes, fills and removes a chain of equally named folders by stepping through descriptors one
// name at a time, because a single path to the bottom could exceed PATH_MAX. Each step opens the
// next folder before it closes the current one, so the depth does not add open descriptors. The
// files that write() records per level are what the destructor deletes on its way back up.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

}  // namespace

DeepChain::DeepChain(const std::string &root, size_t levels, size_t nameLength)
    : root_(root), name_(nameLength, 'd'), levels_(levels) {
    int folder = ::open(root.c_str(), kFolderFlags);
    size_t level = 0;
    for (; level < levels && folder >= 0; ++level) {
        ::mkdirat(folder, name_.c_str(), 0755);
        const int inner = ::openat(folder, name_.c_str(), kFolderFlags);
        ::close(folder);
        folder = inner;
    }
    // The result of mkdirat is not looked at: a folder that could not be made shows as a failed
    // openat, which ends the loop with -1.
    made_ = folder >= 0 && level == levels;
    if (folder >= 0) ::close(folder);
}

DeepChain::~DeepChain() {
    // Down as far as the chain goes, then back up, emptying each folder on the way.
    int folder = ::open(root_.c_str(), kFolderFlags);
    size_t level = 0;
    while (folder >= 0 && level < levels_) {
        const int inner = ::openat(folder, name_.c_str(), kFolderFlags);
        // A chain cut short in the constructor ends here, with folder still open on the deepest
        // level reached and level holding its number.
        if (inner < 0) break;
        ::close(folder);
        folder = inner;
        ++level;
    }
    for (; folder >= 0; --level) {
        for (const std::string &file : files_[level]) ::unlinkat(folder, file.c_str(), 0);
        // Root is emptied of the recorded files but not removed. Leaving before --level also keeps
        // the unsigned level from wrapping below 0.
        if (level == 0) break;
        const int outer = ::openat(folder, "..", kFolderFlags);
        ::close(folder);
        folder = outer;
        if (folder >= 0) ::unlinkat(folder, name_.c_str(), AT_REMOVEDIR);
    }
    if (folder >= 0) ::close(folder);
}

std::string DeepChain::below(size_t level) const {
    std::string path;
    for (size_t step = 0; step < level; ++step) path += "/" + name_;
    return path;
}

int DeepChain::open(size_t level) const {
    int folder = ::open(root_.c_str(), kFolderFlags);
    for (size_t step = 0; step < level && folder >= 0; ++step) {
        const int inner = ::openat(folder, name_.c_str(), kFolderFlags);
        ::close(folder);
        folder = inner;
    }
    return folder;
}

void DeepChain::write(size_t level, const std::string &file, const mp3test::Bytes &bytes) {
    const int folder = open(level);
    if (folder < 0) return;
    const int fd = ::openat(folder, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ::close(folder);
    if (fd < 0) return;
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (wrote == static_cast<ssize_t>(bytes.size())) files_[level].push_back(file);
}

}  // namespace mp3e2e
