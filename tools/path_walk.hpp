// path_walk.hpp -- the files named on the command line, with folders walked under -r.
#pragma once

#include <string>
#include <vector>

namespace mp3summary {

struct PathItem {
    std::string path;
    std::string error;  // set when the path cannot be read; reported in its place
};

// Named files are kept whatever their name. Under `recursive`, folders are
// walked in name order for files ending in .mp3 (any case), following
// symbolic links but entering no folder twice, so a link loop ends.
std::vector<PathItem> expandPaths(const std::vector<std::string> &paths, bool recursive);

}  // namespace mp3summary
