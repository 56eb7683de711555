// index_schema.cpp -- the schema as SQL, made in one transaction, checked on every open.
#include "index_schema.hpp"

#include "tag_labels.hpp"

namespace mp3summary {

// Each name must be a column of the `tracks` view, from which the search table takes its content
// by name. The list is part of the schema: an existing index keeps the columns it was made with,
// so a change here needs a new schema version.
const char *const kSearchedKeys[] = {"title",    "subtitle", "artist", "album_artist", "album",
                                     "composer", "conductor", "genre", "grouping"};
const size_t kSearchedKeyCount = sizeof kSearchedKeys / sizeof kSearchedKeys[0];

namespace {

// `path` is the shown name and path_bytes the true one where they differ. Two names with different
// bad bytes can share one `path`, so the unique index covers both columns. SQLite counts NULLs as
// distinct in a unique index; ifnull() turns them into an empty blob, so that an ordinary path
// cannot be stored twice.
const char kTables[] = R"SQL(
CREATE TABLE files(
    id INTEGER PRIMARY KEY,
    path TEXT NOT NULL,
    path_bytes BLOB,
    size INTEGER NOT NULL,
    mtime_ns INTEGER NOT NULL,
    ctime_ns INTEGER NOT NULL,
    inode INTEGER NOT NULL,
    device INTEGER NOT NULL,
    status TEXT NOT NULL,
    error TEXT,
    encoding TEXT,
    duration REAL,
    bitrate INTEGER,
    sample_rate INTEGER,
    channels INTEGER,
    tag_types TEXT NOT NULL,
    json TEXT NOT NULL,
    indexed_at INTEGER NOT NULL);
CREATE UNIQUE INDEX files_path ON files(path, ifnull(path_bytes, x''));
CREATE TABLE tag_keys(id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE);
CREATE TABLE tag_values(
    file_id INTEGER NOT NULL REFERENCES files(id),
    key_id INTEGER NOT NULL REFERENCES tag_keys(id),
    position INTEGER NOT NULL,
    value TEXT NOT NULL,
    PRIMARY KEY(file_id, key_id, position)) WITHOUT ROWID;
CREATE INDEX tag_values_key_value ON tag_values(key_id, value);
CREATE VIEW tags AS SELECT file_id, key, position, value
    FROM tag_values JOIN tag_keys ON tag_keys.id = tag_values.key_id;
CREATE TABLE pictures(
    file_id INTEGER NOT NULL REFERENCES files(id),
    position INTEGER NOT NULL,
    type TEXT NOT NULL,
    mime TEXT,
    bytes INTEGER NOT NULL,
    width INTEGER,
    height INTEGER,
    description TEXT,
    PRIMARY KEY(file_id, position)) WITHOUT ROWID;
CREATE TABLE chapters(
    file_id INTEGER NOT NULL REFERENCES files(id),
    position INTEGER NOT NULL,
    id TEXT,
    start REAL NOT NULL,
    end REAL NOT NULL,
    title TEXT,
    PRIMARY KEY(file_id, position)) WITHOUT ROWID;
CREATE TABLE settings(name TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
)SQL";

// One row a file, with the columns of the Python module's frames.
std::string tracksView() {
    std::string sql =
        "CREATE VIEW tracks AS SELECT id, path,"
        " CASE WHEN path_bytes IS NULL THEN NULL ELSE lower(hex(path_bytes)) END AS file_bytes,"
        " size, mtime_ns, status, error";
    // labelledKey() ends the list with a null. The keys go into the SQL unescaped, as a JSON path
    // and as a column name, so they must be plain identifiers.
    for (size_t index = 0; const char *key = labelledKey(index); ++index) {
        // A key `title` gives json_extract(json, '$.tags."title"') AS title, which is NULL for a
        // file without that tag.
        sql += std::string(", json_extract(json, '$.tags.\"") + key + "\"') AS " + key;
    }
    sql += ", duration, bitrate, sample_rate, channels,"
           " (SELECT count(*) FROM pictures WHERE file_id = files.id) AS pictures,"
           " EXISTS(SELECT 1 FROM pictures WHERE file_id = files.id AND type = 'front_cover') AS front_cover"
           " FROM files;\n";
    return sql;
}

// The common keys' texts, found by word; the texts themselves stay in the view.
std::string searchTable() {
    std::string sql = "CREATE VIRTUAL TABLE search USING fts5(path UNINDEXED";
    for (size_t index = 0; index < kSearchedKeyCount; ++index) sql += std::string(", ") + kSearchedKeys[index];
    // With outside content FTS5 keeps only its word index and reads the texts from `tracks` by id.
    // SQLite does not keep the two in step, so whoever changes a file's rows must update `search`
    // too. The tokenizer drops accents and case: "bjork" finds "Björk".
    sql += ", content='tracks', content_rowid='id', tokenize='unicode61 remove_diacritics 2');\n";
    return sql;
}

// Tables, views and both header numbers are committed together, so a process killed midway leaves
// a database that is still empty, and the next updating open makes it afresh.
bool create(Database &db, std::string &error) {
    const std::string sql = std::string("BEGIN IMMEDIATE;") + kTables + tracksView() + searchTable() +
                            "PRAGMA application_id = " + std::to_string(kIndexApplicationId) +
                            ";PRAGMA user_version = " + std::to_string(kIndexSchemaVersion) + ";COMMIT;";
    if (db.run(sql)) return true;
    // The message is taken before the ROLLBACK, which would replace it.
    error = "cannot make the index: " + db.message();
    db.run("ROLLBACK");
    return false;
}

}  // namespace

bool openIndex(Database &db, const std::string &path, IndexAccess access, std::string &error) {
    // Reading does not create: a missing file is an error there, while an update makes it.
    const int flags = access == IndexAccess::Read ? SQLITE_OPEN_READONLY
                                                  : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use `db`
    // at the same time.
    if (!db.open(path, flags | SQLITE_OPEN_NOMUTEX)) {
        error = "cannot open the index: " + db.message();
        return false;
    }
    // Another connection's lock is waited for up to 10 seconds before a statement fails as busy.
    sqlite3_busy_timeout(db.get(), 10000);
    // SQLite reads the file only when first asked for something, so a file that is no database
    // opens without error and is found out here.
    const auto application = db.number("PRAGMA application_id");
    const auto version = db.number("PRAGMA user_version");
    const auto objects = db.number("SELECT count(*) FROM sqlite_schema");
    if (!application || !version || !objects) {
        error = db.errorCode() == SQLITE_NOTADB ? "not a SQLite database; it was left as it is"
                                                : "cannot read the index: " + db.message();
        return false;
    }
    // All three must be zero. A database of another program with tables but no application id is
    // thus not taken for empty, and is refused below.
    const bool empty = *objects == 0 && *application == 0 && *version == 0;
    // Rows of a kilobyte or more fill large pages better; a page size is set before any table.
    if (empty && access == IndexAccess::Update) db.run("PRAGMA page_size = 16384");
    // Checked before the version, whose number means nothing in another program's database.
    if (!empty && *application != kIndexApplicationId) {
        error = "a SQLite database that is not an index of mp3summary; it was left as it is";
        return false;
    }
    // Older and newer versions are both refused; nothing is converted.
    if (!empty && *version != kIndexSchemaVersion) {
        error = "an index of schema version " + std::to_string(*version) + ", and this mp3summary reads version " +
                std::to_string(kIndexSchemaVersion) + "; it was left as it is";
        return false;
    }
    if (access == IndexAccess::Read) {
        if (empty) error = "an empty database, not an index";
        return !empty;
    }
    // SQLite may open a file it cannot write as read-only even when asked for writing, so success
    // above does not prove that writes will work.
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        error = "the index cannot be written (a read-only file or file system)";
        return false;
    }
    // NORMAL is safe in WAL against a killed process; only a power cut may lose the last batch.
    if (!db.run("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL")) {
        error = "cannot write the index: " + db.message();
        return false;
    }
    // The schema is made only in an empty database; an index that passed the checks is used as it
    // stands.
    return !empty || create(db, error);
}

}  // namespace mp3summary
