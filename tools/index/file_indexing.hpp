// file_indexing.hpp -- one found file for the index: looked at with a stat, and read only when
// it is new or changed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "file_identity.hpp"
#include "index_row.hpp"
#include "mp3summary.hpp"
#include "path_item.hpp"

namespace mp3summary {

struct IndexedFile {
    enum class Kind {
        Unchanged,    // its row stands; the file was not opened
        Read,         // read: a new or changed row
        Failed,       // opened and not read (or not even opened): a row with its failure
        Unreachable,  // what was found cannot be looked at (a folder not listed): rows under it stay
    };
    Kind kind = Kind::Failed;
    std::string name;
    std::optional<IndexRow> row;
    std::string error;
    std::vector<std::string> warnings;
};

class FileIndexing {
public:
    // `known` is not changed while files are indexed.
    FileIndexing(const KnownFiles &known, const mp3s::Options &options, bool full)
        : known_(known), options_(options), full_(full) {}

    // On any thread; never throws.
    IndexedFile operator()(PathItem &&item) const;

private:
    void read(PathItem &item, const FileIdentity &seen, IndexedFile &file) const;

    const KnownFiles &known_;
    mp3s::Options options_;
    bool full_;
};

}  // namespace mp3summary
