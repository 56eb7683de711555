// folder_walk.hpp -- walks folders under -r through open folder descriptors, one file at a time.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "folder_lineage.hpp"
#include "path_item.hpp"

namespace mp3summary {

struct WalkRules {
    std::vector<std::string> endings = {".mp3"};  // compared in any case
    std::vector<std::string> excluded;            // globs matched against each name found
};

// Folders are walked in name order, entries opened relative to their folder's
// descriptor (no length limit on the path), each entry's type taken from the
// folder listing and a stat made only when the listing does not say or names a
// link. A link to a folder is followed unless that folder is in the walked tree
// (it is walked where it stands) or holds it; a folder already on the way down
// (a loop) is not entered again. What cannot be entered or examined, and special
// files with a wanted ending, come out as items with an error. The partitioner
// of python/mp3summary/_shards.py walks by the same rules.
//
// Only the deepest few folders of the walk stay open: one closed for want of
// descriptors is opened again on the way back up, through ".." of the folder
// below it, else by name from the first folder of the walk, and taken only if it
// is the same folder (device and inode) as before.
class FolderWalk {
public:
    explicit FolderWalk(const WalkRules &rules) : rules_(rules) {}
    FolderWalk(const FolderWalk &) = delete;
    FolderWalk &operator=(const FolderWalk &) = delete;

    bool walking() const { return pending_ != nullptr || !levels_.empty(); }
    // Starts a walk of `path`, already opened as `folder`, once the walk before it is over.
    void start(const std::string &path, std::shared_ptr<const FolderHandle> folder);
    // The next item of the walk; false when the walk is over.
    bool next(PathItem &item);

    bool wanted(const char *name) const;
    bool excluded(const char *name) const;

    // Opens a folder counted among those the walk's files keep open (see DescriptorPressure);
    // `at` is a folder descriptor or AT_FDCWD. Null, with errno, when it cannot be opened.
    static std::shared_ptr<const FolderHandle> openFolder(int at, const char *name, size_t heldByWalk);

private:
    struct Entry {
        std::string name;
        unsigned char type;
    };
    struct Level {
        std::shared_ptr<const FolderHandle> folder;  // null while closed for want of descriptors
        std::string name;  // relative to the level above; the first level's path as given
        std::string path;  // with a trailing '/'
        dev_t device = 0;
        ino_t inode = 0;
        std::vector<Entry> entries;
        size_t next = 0;
    };
    // Lists the folder and pushes it; an item with an error when it cannot be listed. A folder
    // on the way down already is passed over.
    bool enter(const std::string &path, std::string name, std::shared_ptr<const FolderHandle> folder,
               PathItem &item);
    // The first folder and levels_[firstOpen_..]; the ones between are closed.
    size_t openLevels() const { return levels_.empty() ? 0 : levels_.size() - firstOpen_ + 1; }
    // Closes the walk's shallowest open folders, but never the current one, while too many are open.
    void makeRoom();
    // Opens `levels_[index]` again, from the folder below it when that is open; 0, an errno
    // value, or kMoved when what is found there is another folder.
    static constexpr int kMoved = -1;
    int reopen(size_t index);

    const WalkRules &rules_;
    std::string pendingRoot_;
    std::shared_ptr<const FolderHandle> pending_;
    std::vector<Level> levels_;
    size_t firstOpen_ = 0;  // from 1 once walking; levels_[1..firstOpen_) are closed
    std::vector<FolderId> aboveFirst_;  // the folders above the walk's first one
};

}  // namespace mp3summary
