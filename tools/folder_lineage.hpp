// folder_lineage.hpp -- where a folder stands against another: inside its tree, above it, or apart.
#pragma once

#include <sys/types.h>

#include <utility>
#include <vector>

namespace mp3summary {

using FolderId = std::pair<dev_t, ino_t>;

// The folders above the folder open as `fd`, nearest first, up to the top of the file system;
// as far as they could be opened.
std::vector<FolderId> foldersAbove(int fd);

// Whether the folder `name` of the folder `at` is `top` itself, lies inside top's tree, or holds
// it (`aboveTop`: top's foldersAbove). False when that cannot be told.
bool joinsTree(int at, const char *name, FolderId top, const std::vector<FolderId> &aboveTop);

}  // namespace mp3summary
