// path_walk.cpp -- expanding command-line paths into the list of files to read.
#include "path_walk.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <strings.h>
#include <utility>

namespace mp3summary {

namespace {

using FolderId = std::pair<dev_t, ino_t>;

// Turns the given paths into a flat list of items, each a file to read or a path with its error.
// expandPaths sorts out the named paths itself and passes folders to one Walker, which goes down
// recursively and appends to the same list, so items keep the order in which paths were named.
bool hasMp3Ending(const std::string &name) {
    // A name that is only the ending has size 4 and does not count; a.MP3 does.
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".mp3") == 0;
}

std::string joined(const std::string &folder, const std::string &name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

class Walker {
public:
    explicit Walker(std::vector<PathItem> &out) : out_(out) {}

    void walkFolder(const std::string &folder, const struct stat &info) {
        // Device and inode identify a folder whichever path or link led to it. The set lasts for
        // the whole expandPaths call, so a folder named twice is listed once.
        if (!visited_.insert({info.st_dev, info.st_ino}).second) return;
        DIR *handle = ::opendir(folder.c_str());
        if (handle == nullptr) {
            out_.push_back({folder, std::strerror(errno)});
            return;
        }
        // All names are read and the handle closed before going down, so only one folder is open
        // at a time, however deep the tree.
        std::vector<std::string> names;
        while (const dirent *entry = ::readdir(handle)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(handle);
        std::sort(names.begin(), names.end());

        for (const std::string &name : names) {
            const std::string path = joined(folder, name);
            struct stat entryInfo {};
            if (::stat(path.c_str(), &entryInfo) != 0) {
                // A dangling link is worth a line only when it looks like a file we would read.
                if (hasMp3Ending(name)) out_.push_back({path, std::strerror(errno)});
                continue;
            }
            if (S_ISDIR(entryInfo.st_mode)) {
                walkFolder(path, entryInfo);
            } else if (S_ISREG(entryInfo.st_mode) && hasMp3Ending(name)) {
                out_.push_back({path, ""});
            }
        }
    }

private:
    // The caller's list, which must outlive the walker.
    std::vector<PathItem> &out_;
    std::set<FolderId> visited_;
};

}  // namespace

std::vector<PathItem> expandPaths(const std::vector<std::string> &paths, bool recursive) {
    std::vector<PathItem> out;
    Walker walker(out);
    for (const std::string &path : paths) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            out.push_back({path, std::strerror(errno)});
        } else if (!S_ISDIR(info.st_mode)) {
            out.push_back({path, ""});
        } else if (!recursive) {
            out.push_back({path, "is a folder (use -r to read folders)"});
        } else {
            walker.walkFolder(path, info);
        }
    }
    return out;
}

}  // namespace mp3summary
