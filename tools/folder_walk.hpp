// folder_walk.hpp -- walks folders under -r through open folder descriptors, one file at a time.
#pragma once

#include <sys/types.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "path_item.hpp"

namespace mp3summary {

struct WalkRules {
    std::vector<std::string> endings = {".mp3"};  // compared in any case
    std::vector<std::string> excluded;            // globs matched against each name found
};

// Folders are walked in name order, entries opened relative to their folder's
// descriptor (no length limit on the path), each entry's type taken from the
// folder listing and a stat made only when the listing does not say or names a
// link. Links are followed, no folder is entered twice, so a link loop ends.
// What cannot be entered or examined, and special files with a wanted ending,
// come out as items with an error.
class FolderWalk {
public:
    explicit FolderWalk(const WalkRules &rules) : rules_(rules) {}
    ~FolderWalk();
    FolderWalk(const FolderWalk &) = delete;
    FolderWalk &operator=(const FolderWalk &) = delete;

    bool walking() const { return pendingFd_ >= 0 || !levels_.empty(); }
    // Starts a walk of `path`, already opened as the folder `fd` (taken over),
    // once the walk before it is over.
    void start(const std::string &path, int fd);
    // The next item of the walk; false when the walk is over.
    bool next(PathItem &item);

    bool wanted(const char *name) const;
    bool excluded(const char *name) const;

private:
    struct Entry {
        std::string name;
        unsigned char type;
    };
    struct Level {
        std::shared_ptr<const FolderHandle> folder;
        std::string path;  // with a trailing '/'
        std::vector<Entry> entries;
        size_t next = 0;
    };
    // Lists the folder and pushes it; an item with an error when it cannot be listed.
    bool enter(const std::string &path, int fd, PathItem &item);

    const WalkRules &rules_;
    std::string pendingRoot_;
    int pendingFd_ = -1;
    std::vector<Level> levels_;
    std::set<std::pair<dev_t, ino_t>> visited_;
};

}  // namespace mp3summary
