// index_writer.hpp -- rows into the index in batches: a transaction holds at most a second's
// or a few thousand files' work, so a run that is killed loses only its last batch.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "index_row.hpp"
#include "sqlite_handle.hpp"

namespace mp3summary {

class IndexWriter {
public:
    // `db` is an index opened for updating.
    explicit IndexWriter(Database &db);
    IndexWriter(const IndexWriter &) = delete;
    IndexWriter &operator=(const IndexWriter &) = delete;

    // Each is false, with failure() set, once a write failed; nothing is written after that.
    bool ready();
    // Stores `row` as a new file, or in place of the rows of file `existing`; its id, or 0.
    int64_t store(const IndexRow &row, std::optional<int64_t> existing);
    bool remove(int64_t id);
    bool setting(const std::string &name, const std::string &value);
    // Commits the batch when it is due; finish() commits whatever is open.
    bool commitIfDue();
    bool finish();

    bool failed() const { return !failure_.empty(); }
    const std::string &failure() const { return failure_; }

private:
    bool begin();
    bool fail();
    bool done(Statement &statement);
    bool removeRows(int64_t id);
    bool addRows(const IndexRow &row, int64_t id);
    // The id of a tag key, added to tag_keys when new; kept for the run (a failed batch ends it).
    std::optional<int64_t> keyId(const std::string &key);

    Database &db_;
    bool inBatch_ = false;
    size_t batchFiles_ = 0;
    std::chrono::steady_clock::time_point batchStart_;
    std::string failure_;
    Statement insertFile_, updateFile_, deleteFile_, insertTag_, insertPicture_, insertChapter_;
    Statement deleteTags_, deletePictures_, deleteChapters_, searchAdd_, searchDrop_, setting_, insertKey_, findKey_;
    std::unordered_map<std::string, int64_t> keyIds_;
};

}  // namespace mp3summary
