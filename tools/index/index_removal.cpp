// index_removal.cpp -- names compared as the walk makes them: a folder's path, "/", a name.
#include "index_removal.hpp"

namespace mp3summary {

// An empty list leaves no prefixes, so removed() then finds no row to remove.
IndexRemoval::IndexRemoval(std::vector<std::string> folders) {
    for (const std::string &folder : folders) prefixes_.push_back(prefixOf(folder));
    held_.assign(prefixes_.size(), false);
}

std::string IndexRemoval::prefixOf(const std::string &folder) {
    // With the slash, "music" covers "music/a.mp3" but not "music2/a.mp3"; "/" is not doubled.
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

bool IndexRemoval::under(const std::string &name, const std::string &prefix) {
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

void IndexRemoval::found(const std::string &name) {
    for (size_t index = 0; index < prefixes_.size(); ++index) {
        // The loop goes on after a match: given "a" and "a/b", a file "a/b/c.mp3" marks both.
        if (!held_[index] && under(name, prefixes_[index])) held_[index] = true;
    }
}

bool IndexRemoval::kept(const std::string &name) const {
    for (const std::string &keptName : kept_) {
        // The name itself covers a file, the prefix all that lies under a folder.
        if (name == keptName || under(name, prefixOf(keptName))) return true;
    }
    return false;
}

}  // namespace mp3summary
