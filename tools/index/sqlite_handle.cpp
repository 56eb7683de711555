// sqlite_handle.cpp -- the few calls of SQLite's C interface the index makes, in one place.
#include "sqlite_handle.hpp"

namespace mp3summary {

// The length is passed along, so `sql` needs no terminating zero. Only the first statement in the
// text is compiled, and on an error the handle stays null for ok() to see.
Statement::Statement(sqlite3 *db, std::string_view sql) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
}

// Finalizes the statement held so far before taking the other's; without the self check, a move
// onto itself would destroy the statement.
Statement &Statement::operator=(Statement &&other) noexcept {
    if (this != &other) {
        sqlite3_finalize(statement_);
        statement_ = other.statement_;
        other.statement_ = nullptr;
    }
    return *this;
}

Statement &Statement::bind(int index, int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
    return *this;
}

Statement &Statement::bind(int index, double value) {
    sqlite3_bind_double(statement_, index, value);
    return *this;
}

Statement &Statement::bind(int index, std::string_view text) {
    // The texts bound live until the statement is stepped and reset.
    sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    return *this;
}

Statement &Statement::bind(int index, std::optional<std::string_view> text) {
    return text ? bind(index, *text) : bindNull(index);
}

// Not copied: the bytes must stay alive until the statement has been stepped and reset.
Statement &Statement::bindBlob(int index, std::string_view bytes) {
    sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_STATIC);
    return *this;
}

Statement &Statement::bindNull(int index) {
    sqlite3_bind_null(statement_, index);
    return *this;
}

int Statement::step() { return sqlite3_step(statement_); }

// SQLite's reset alone keeps the bindings. Clearing them makes a parameter left out next time NULL
// and lets go of texts that are about to die.
void Statement::reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

std::string_view Statement::text(int column) const {
    // The text is fetched before its size, since the fetch may convert the value and change its
    // byte count. The view holds only until the next step or reset; a NULL gives an empty one.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement_, column));
    return text != nullptr ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                           : std::string_view();
}

std::string_view Statement::blob(int column) const {
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement_, column));
    // A blob of no bytes also comes back as a null pointer, so isNull() is what tells it from a
    // NULL.
    return bytes != nullptr ? std::string_view(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                            : std::string_view();
}

bool Database::open(const std::string &path, int flags) {
    // A failed open usually still sets the handle, which message() reads and the destructor
    // closes.
    const int status = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    return status == SQLITE_OK;
}

bool Database::run(std::string_view sql) {
    // sqlite3_exec() wants a terminating zero, which a view does not promise.
    const std::string text(sql);
    return sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<int64_t> Database::number(std::string_view sql) {
    Statement statement(db_, sql);
    if (!statement.ok() || statement.step() != SQLITE_ROW) return std::nullopt;
    // A NULL in the column reads as 0, not as nothing.
    return statement.integer(0);
}

std::string Database::message() const {
    if (db_ == nullptr) return "out of memory";
    return sqlite3_errmsg(db_);
}

}  // namespace mp3summary
