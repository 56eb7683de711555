// file_identity.hpp -- what tells a file unchanged since it was indexed: its size, times, inode
// and device, and the decision made from them.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mp3summary {

struct FileIdentity {
    int64_t size = 0;
    int64_t mtimeNs = 0;
    int64_t ctimeNs = 0;
    int64_t inode = 0;
    int64_t device = 0;

    bool operator==(const FileIdentity &other) const {
        return size == other.size && mtimeNs == other.mtimeNs && ctimeNs == other.ctimeNs &&
               inode == other.inode && device == other.device;
    }
};

FileIdentity identityOf(const struct stat &info);

// The files of the index by the bytes of their names, read once at the start of a run: a file
// whose identity matches its row is not opened.
class KnownFiles {
public:
    struct Row {
        int64_t id = 0;
        FileIdentity identity;
        bool retried = false;  // its read failed for a reason outside the file (io_error): read again
        bool seen = false;     // found by this run
    };

    void add(std::string name, const Row &row) { rows_.emplace(std::move(name), row); }
    // Safe from any thread while no row is added.
    const Row *find(std::string_view name) const;
    Row *find(std::string_view name);
    size_t size() const { return rows_.size(); }

    template <typename Each>
    void forEach(Each each) const {
        for (const auto &row : rows_) each(row.first, row.second);
    }

private:
    std::unordered_map<std::string, Row> rows_;
};

// Unchanged: known, with the same identity, not to be retried, and no full re-read asked for.
inline bool unchanged(const KnownFiles::Row *known, const FileIdentity &identity, bool full) {
    return !full && known != nullptr && !known->retried && known->identity == identity;
}

}  // namespace mp3summary
