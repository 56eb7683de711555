// index_schema.hpp -- the tables of a collection index, their version, and opening a database
// as one: made when new, refused untouched when it is something else.
#pragma once

#include <string>

#include "sqlite_handle.hpp"

namespace mp3summary {

// PRAGMA user_version of the schema below; a database of another version is refused.
constexpr int kIndexSchemaVersion = 1;
// PRAGMA application_id: tells an index from another SQLite database.
constexpr int kIndexApplicationId = 0x6d337331;

// The common keys' columns of the tracks view and the search table.
extern const char *const kSearchedKeys[];
extern const size_t kSearchedKeyCount;

enum class IndexAccess { Update, Read };

// Opens `path` as an index. For Update, a new or empty database gets the schema, and the journal
// is WAL. False with `error` set when it cannot be opened, is not a SQLite database, or is one
// of another kind or version; the file is not written to then.
bool openIndex(Database &db, const std::string &path, IndexAccess access, std::string &error);

}  // namespace mp3summary
