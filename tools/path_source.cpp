// path_source.cpp -- named and listed paths, with folders handed to the walk.
#include "path_source.hpp"

#include <fcntl.h>

#include <utility>

namespace mp3summary {

PathSource::PathSource(std::vector<std::string> paths, PathList *list, bool recursive,
                       const WalkRules &rules)
    : paths_(std::move(paths)), list_(list), recursive_(recursive), walk_(rules) {}

bool PathSource::nextRoot(std::string &root) {
    if (nextPath_ < paths_.size()) {
        root = std::move(paths_[nextPath_++]);
        return true;
    }
    return list_ != nullptr && list_->next(root);
}

bool PathSource::wouldBlock() const {
    return !walk_.walking() && nextPath_ == paths_.size() && list_ != nullptr && list_->wouldBlock();
}

bool PathSource::next(PathItem &item) {
    for (;;) {
        if (walk_.next(item)) return true;
        std::string root;
        if (!nextRoot(root)) return false;
        if (recursive_) {
            // One lookup tells a folder from the rest; a FIFO is not opened by it.
            const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
            if (fd >= 0) {
                walk_.start(root, fd);
                continue;
            }
        }
        item = PathItem{std::move(root), nullptr, 0, {}};
        return true;
    }
}

}  // namespace mp3summary
