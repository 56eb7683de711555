// path_source.hpp -- the files to read, one at a time: the named paths, then the list's, folders walked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "folder_walk.hpp"
#include "path_item.hpp"
#include "path_list.hpp"

namespace mp3summary {

class PathSource {
public:
    // `list` may be null. Under `recursive`, a path that is a folder is walked;
    // otherwise, and for everything that is not a folder, the path is handed on
    // as it is, so that reading it reports what is wrong with it.
    PathSource(std::vector<std::string> paths, PathList *list, bool recursive, const WalkRules &rules);

    bool next(PathItem &item);
    bool wouldBlock() const;

private:
    bool nextRoot(std::string &root, bool &heldNul);

    std::vector<std::string> paths_;
    size_t nextPath_ = 0;
    PathList *list_;
    bool recursive_;
    FolderWalk walk_;
};

}  // namespace mp3summary
