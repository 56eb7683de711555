// index_writer.cpp -- prepared statements, a file's old rows dropped before its new ones go in,
// and the search table kept in step with the tracks view it indexes.
#include "index_writer.hpp"

#include <ctime>

#include "index_schema.hpp"

namespace mp3summary {

namespace {

// A batch is due at either limit, whichever comes first. A file stored and a file removed count
// alike; a setting does not count.
constexpr size_t kBatchFiles = 2000;
constexpr std::chrono::milliseconds kBatchTime(1000);

// bindFile() and the ?1 to ?17 of both file statements follow this order. The UPDATE spells the
// columns out itself, so a column added here has to go in there too, and the id's ?18 has to move.
const char kFileColumns[] =
    "path, path_bytes, size, mtime_ns, ctime_ns, inode, device, status, error, encoding, duration, bitrate,"
    " sample_rate, channels, tag_types, json, indexed_at";

// One list serves the search table and the tracks view alike, so both must have these names, and
// the drop and the add cannot differ in their columns.
std::string searchColumns() {
    std::string columns = "path";
    for (size_t index = 0; index < kSearchedKeyCount; ++index) columns += std::string(", ") + kSearchedKeys[index];
    return columns;
}

// Binds the files columns from 1, in kFileColumns' order.
void bindFile(Statement &statement, const IndexRow &row) {
    statement.bind(1, row.shownName);
    // path_bytes is filled only when the shown name is not the name's own bytes; NULL there means
    // that path already is the name.
    if (row.shownName != row.name) statement.bindBlob(2, row.name); else statement.bindNull(2);
    statement.bind(3, row.identity.size).bind(4, row.identity.mtimeNs).bind(5, row.identity.ctimeNs);
    statement.bind(6, row.identity.inode).bind(7, row.identity.device).bind(8, row.status);
    // These views point into `row` and are bound without a copy, so the statement must be stepped
    // and reset while `row` lives.
    statement.bind(9, row.error ? std::optional<std::string_view>(*row.error) : std::nullopt);
    statement.bind(10, row.encoding ? std::optional<std::string_view>(*row.encoding) : std::nullopt);
    if (row.duration) statement.bind(11, *row.duration); else statement.bindNull(11);
    // Three neighbouring columns share one loop: index 0 binds bitrate at 12, 1 the sample rate at
    // 13, 2 the channels at 14.
    const std::optional<int64_t> numbers[] = {row.bitrate, row.sampleRate, row.channels};
    for (int index = 0; index < 3; ++index) {
        if (numbers[index]) statement.bind(12 + index, *numbers[index]); else statement.bindNull(12 + index);
    }
    statement.bind(15, row.tagTypes).bind(16, row.json).bind(17, int64_t(std::time(nullptr)));
}

// The view points into `text`, so it suits a field of the row being stored, not a temporary that
// is gone before the step.
std::optional<std::string_view> viewOf(const std::optional<std::string> &text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

}  // namespace

// Prepares each statement once for the writer's whole life. A failed prepare only leaves its
// Statement empty here; ready() is what reports it, so call that before storing anything.
IndexWriter::IndexWriter(Database &db) : db_(db) {
    const std::string columns = searchColumns();
    insertFile_ = db.prepare(std::string("INSERT INTO files(") + kFileColumns +
                             ") VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17)");
    // Updating in place keeps the file's id, to which its tag, picture and chapter rows are tied.
    updateFile_ = db.prepare(
        "UPDATE files SET path=?1, path_bytes=?2, size=?3, mtime_ns=?4, ctime_ns=?5, inode=?6, device=?7,"
        " status=?8, error=?9, encoding=?10, duration=?11, bitrate=?12, sample_rate=?13, channels=?14,"
        " tag_types=?15, json=?16, indexed_at=?17 WHERE id=?18");
    deleteFile_ = db.prepare("DELETE FROM files WHERE id=?1");
    insertTag_ = db.prepare("INSERT INTO tag_values(file_id, key_id, position, value) VALUES(?1,?2,?3,?4)");
    // A key that clashes with a stored one is skipped without an error, so this insert cannot tell
    // the id; findKey_ reads it afterwards in both cases.
    insertKey_ = db.prepare("INSERT OR IGNORE INTO tag_keys(key) VALUES(?1)");
    findKey_ = db.prepare("SELECT id FROM tag_keys WHERE key = ?1");
    insertPicture_ = db.prepare(
        "INSERT INTO pictures(file_id, position, type, mime, bytes, width, height, description)"
        " VALUES(?1,?2,?3,?4,?5,?6,?7,?8)");
    insertChapter_ = db.prepare(
        "INSERT INTO chapters(file_id, position, id, start, end, title) VALUES(?1,?2,?3,?4,?5,?6)");
    deleteTags_ = db.prepare("DELETE FROM tag_values WHERE file_id=?1");
    deletePictures_ = db.prepare("DELETE FROM pictures WHERE file_id=?1");
    deleteChapters_ = db.prepare("DELETE FROM chapters WHERE file_id=?1");
    // An external-content index is told a row's old texts to drop it.
    searchDrop_ = db.prepare("INSERT INTO search(search, rowid, " + columns + ") SELECT 'delete', id, " + columns +
                             " FROM tracks WHERE id=?1");
    searchAdd_ = db.prepare("INSERT INTO search(rowid, " + columns + ") SELECT id, " + columns +
                            " FROM tracks WHERE id=?1");
    setting_ = db.prepare("INSERT OR REPLACE INTO settings(name, value) VALUES(?1,?2)");
}

// An empty statement puts the writer in its failed state, and begin() then turns away every later
// store, removal and setting.
bool IndexWriter::ready() {
    for (const Statement *statement : {&insertFile_, &updateFile_, &deleteFile_, &insertTag_, &insertPicture_,
                                       &insertChapter_, &deleteTags_, &deletePictures_, &deleteChapters_,
                                       &searchAdd_, &searchDrop_, &setting_, &insertKey_, &findKey_}) {
        if (!statement->ok()) return fail();
    }
    return true;
}

// Ends the run: the open batch is rolled back, including files whose store() had already returned
// an id. It returns false so that a caller can fail and return in one expression.
bool IndexWriter::fail() {
    // Only the first failure is kept, and its text is read before the ROLLBACK, which would
    // replace the connection's message.
    if (failure_.empty()) failure_ = db_.message();
    if (inBatch_) db_.run("ROLLBACK");
    inBatch_ = false;
    return false;
}

// Runs a bound statement once and leaves it ready for the next use with its bindings cleared. A
// row counts as success too, though nobody reads it.
bool IndexWriter::done(Statement &statement) {
    const int status = statement.step();
    statement.reset();
    return status == SQLITE_DONE || status == SQLITE_ROW || fail();
}

bool IndexWriter::begin() {
    if (failed()) return false;
    if (inBatch_) return true;
    // IMMEDIATE takes the write lock at once, so a competing writer is met here and not halfway
    // through a batch.
    if (!db_.run("BEGIN IMMEDIATE")) return fail();
    inBatch_ = true;
    batchFiles_ = 0;
    // The second is counted from the batch's first write, not from the previous commit, so idle
    // time between batches does not make one due.
    batchStart_ = std::chrono::steady_clock::now();
    return true;
}

// The search entry goes first: its statement selects the old texts through the tracks view, which
// must still show what was indexed. The && chain stops at the first failure, with the batch
// already rolled back.
bool IndexWriter::removeRows(int64_t id) {
    return done(searchDrop_.bind(1, id)) && done(deleteTags_.bind(1, id)) && done(deletePictures_.bind(1, id)) &&
           done(deleteChapters_.bind(1, id));
}

// Asks the database once per key; later files with the same key are answered from keyIds_.
std::optional<int64_t> IndexWriter::keyId(const std::string &key) {
    if (const auto known = keyIds_.find(key); known != keyIds_.end()) return known->second;
    if (!done(insertKey_.bind(1, key))) return std::nullopt;
    findKey_.bind(1, key);
    const int status = findKey_.step();
    // Read before the reset, which ends the row. Without a row the number means nothing, and the
    // status check below discards it.
    const int64_t id = findKey_.integer(0);
    findKey_.reset();
    if (status != SQLITE_ROW) {
        fail();
        return std::nullopt;
    }
    keyIds_.emplace(key, id);
    return id;
}

// Expects the row in files to be in place and the old dependent rows to be gone.
bool IndexWriter::addRows(const IndexRow &row, int64_t id) {
    for (const IndexRow::Tag &tag : row.tags) {
        const std::optional<int64_t> key = keyId(tag.key);
        if (!key) return false;
        // Values keep their order by position from 0: a key with the values "A" and "B" gives the
        // rows (0, "A") and (1, "B").
        for (size_t position = 0; position < tag.values.size(); ++position) {
            if (!done(insertTag_.bind(1, id).bind(2, *key).bind(3, int64_t(position)).bind(4, tag.values[position]))) {
                return false;
            }
        }
    }
    for (size_t position = 0; position < row.pictures.size(); ++position) {
        const IndexRow::Picture &picture = row.pictures[position];
        insertPicture_.bind(1, id).bind(2, int64_t(position)).bind(3, picture.type).bind(4, viewOf(picture.mime));
        insertPicture_.bind(5, int64_t(picture.bytes)).bind(8, viewOf(picture.description));
        // With a width of 0 neither size is bound, and both columns become NULL, because done()
        // cleared the previous picture's bindings.
        if (picture.width != 0) insertPicture_.bind(6, int64_t(picture.width)).bind(7, int64_t(picture.height));
        if (!done(insertPicture_)) return false;
    }
    for (size_t position = 0; position < row.chapters.size(); ++position) {
        const IndexRow::Chapter &chapter = row.chapters[position];
        insertChapter_.bind(1, id).bind(2, int64_t(position)).bind(3, viewOf(chapter.id));
        // Milliseconds become seconds: 1500 is stored as 1.5.
        insertChapter_.bind(4, chapter.startMs / 1000.0).bind(5, chapter.endMs / 1000.0).bind(6, viewOf(chapter.title));
        if (!done(insertChapter_)) return false;
    }
    // Last, since it selects the new texts through the tracks view once the file's rows are in.
    return done(searchAdd_.bind(1, id));
}

int64_t IndexWriter::store(const IndexRow &row, std::optional<int64_t> existing) {
    if (!begin()) return 0;
    int64_t id = 0;
    if (existing) {
        id = *existing;
        if (!removeRows(id)) return 0;
        bindFile(updateFile_, row);
        if (!done(updateFile_.bind(18, id))) return 0;
    } else {
        bindFile(insertFile_, row);
        if (!done(insertFile_)) return 0;
        // Taken before addRows(), whose own inserts would change the last rowid.
        id = sqlite3_last_insert_rowid(db_.get());
    }
    ++batchFiles_;
    return addRows(row, id) ? id : 0;
}

// The row in files goes last, because removing the search entry still has to find the file in the
// tracks view.
bool IndexWriter::remove(int64_t id) {
    if (!begin() || !removeRows(id) || !done(deleteFile_.bind(1, id))) return false;
    ++batchFiles_;
    return true;
}

// Joins the open batch, so a setting is committed or lost together with the files around it.
bool IndexWriter::setting(const std::string &name, const std::string &value) {
    return begin() && done(setting_.bind(1, name).bind(2, value));
}

// The limits are looked at only when this is called. The 2000th file makes a batch due, and so
// does a call 1.2 seconds after its start with just three files in it.
bool IndexWriter::commitIfDue() {
    if (!inBatch_) return !failed();
    if (batchFiles_ < kBatchFiles && std::chrono::steady_clock::now() - batchStart_ < kBatchTime) return true;
    return finish();
}

// Nothing open counts as success. A COMMIT that fails is rolled back by fail(), which is why
// inBatch_ is cleared only after it. The class has no destructor that commits, so a batch left
// open without this call is lost.
bool IndexWriter::finish() {
    if (failed()) return false;
    if (!inBatch_) return true;
    if (!db_.run("COMMIT")) return fail();
    inBatch_ = false;
    return true;
}

}  // namespace mp3summary
