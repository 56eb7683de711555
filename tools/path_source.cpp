// path_source.cpp -- named and listed paths, with folders handed to the walk.
#include "path_source.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace mp3summary {

PathSource::PathSource(std::vector<std::string> paths, PathList *list, bool recursive,
                       const WalkRules &rules)
    : paths_(std::move(paths)), list_(list), recursive_(recursive), walk_(rules) {}

bool PathSource::nextRoot(std::string &root, bool &heldNul) {
    heldNul = false;
    if (nextPath_ < paths_.size()) {
        root = std::move(paths_[nextPath_++]);
        return true;
    }
    if (list_ == nullptr || !list_->next(root)) return false;
    heldNul = list_->heldNul();
    return true;
}

bool PathSource::wouldBlock() const {
    return !walk_.walking() && nextPath_ == paths_.size() && list_ != nullptr && list_->wouldBlock();
}

bool PathSource::next(PathItem &item) {
    for (;;) {
        if (walk_.next(item)) return true;
        std::string root;
        bool heldNul = false;
        if (!nextRoot(root, heldNul)) return false;
        // The system would read the name only up to the NUL: some other file, or none.
        if (heldNul) {
            item = PathItem{std::move(root), nullptr, 0, "the list's line holds a NUL byte (-0 reads a list of names that end with one)"};
            return true;
        }
        if (recursive_) {
            // One lookup tells a folder from the rest.
            std::shared_ptr<const FolderHandle> folder = FolderWalk::openFolder(AT_FDCWD, root.c_str(), 0);
            if (folder) {
                walk_.start(root, std::move(folder));
                continue;
            }
            // Short of descriptors even with nothing else open: what it is cannot be told.
            if (errno == EMFILE || errno == ENFILE) {
                item = PathItem{std::move(root), nullptr, 0, std::strerror(errno)};
                return true;
            }
        }
        item = PathItem{std::move(root), nullptr, 0, {}};
        return true;
    }
}

}  // namespace mp3summary
