// index_removal.hpp -- which rows go at the end of a run: those under a folder that was walked
// completely and not found again. Rows under what could not be read stay, and so do those of a
// folder that held nothing at all this time (a disk not mounted must not empty the index).
#pragma once

#include <string>
#include <vector>

#include "file_identity.hpp"

namespace mp3summary {

class IndexRemoval {
public:
    // The PATHs that are folders to be walked.
    explicit IndexRemoval(std::vector<std::string> folders);

    // A file found (read or not): its folder held something.
    void found(const std::string &name);
    // What could not be looked at: the rows at and under `name` stay.
    void unreachable(const std::string &name) { kept_.push_back(name); }

    // The ids of the rows of `known` to remove; `warning` is called for each folder whose rows stay.
    template <typename Warn>
    std::vector<int64_t> removed(const KnownFiles &known, Warn warning) const;

private:
    static std::string prefixOf(const std::string &folder);
    static bool under(const std::string &name, const std::string &prefix);
    bool kept(const std::string &name) const;

    std::vector<std::string> prefixes_;  // each folder's path with its "/"
    std::vector<bool> held_;             // something was found under it
    std::vector<std::string> kept_;
};

template <typename Warn>
std::vector<int64_t> IndexRemoval::removed(const KnownFiles &known, Warn warning) const {
    std::vector<int64_t> ids;
    std::vector<size_t> rowsUnder(prefixes_.size(), 0);
    known.forEach([&](const std::string &name, const KnownFiles::Row &row) {
        if (row.seen || kept(name)) return;
        for (size_t index = 0; index < prefixes_.size(); ++index) {
            if (!under(name, prefixes_[index])) continue;
            if (held_[index]) {
                ids.push_back(row.id);
            } else {
                ++rowsUnder[index];
            }
            return;
        }
    });
    for (size_t index = 0; index < prefixes_.size(); ++index) {
        if (rowsUnder[index] != 0) warning(prefixes_[index], rowsUnder[index]);
    }
    return ids;
}

}  // namespace mp3summary
