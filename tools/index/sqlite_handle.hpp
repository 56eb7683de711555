// sqlite_handle.hpp -- an open SQLite database and its prepared statements, closed and finalized
// by their owners, with SQLite's message kept for the caller.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mp3summary {

class Statement {
public:
    Statement() = default;
    Statement(sqlite3 *db, std::string_view sql);  // check ok()
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(Statement &&other) noexcept : statement_(other.statement_) { other.statement_ = nullptr; }
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return statement_ != nullptr; }
    // Binding by position, from 1; a text and a blob are copied by SQLite only when it must.
    Statement &bind(int index, int64_t value);
    Statement &bind(int index, double value);
    Statement &bind(int index, std::string_view text);
    Statement &bind(int index, const std::string &text) { return bind(index, std::string_view(text)); }
    Statement &bind(int index, const char *text) { return bind(index, std::string_view(text)); }
    Statement &bind(int index, std::optional<std::string_view> text);
    Statement &bindBlob(int index, std::string_view bytes);
    Statement &bindNull(int index);
    // SQLITE_ROW, SQLITE_DONE or an error code; reset() makes it ready to run again.
    int step();
    void reset();

    int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    double real(int column) const { return sqlite3_column_double(statement_, column); }
    bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    std::string_view text(int column) const;
    std::string_view blob(int column) const;

private:
    sqlite3_stmt *statement_ = nullptr;
};

class Database {
public:
    Database() = default;
    ~Database() { sqlite3_close_v2(db_); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // SQLITE_OPEN_* flags; false with message() set when it cannot be opened.
    bool open(const std::string &path, int flags);
    sqlite3 *get() const { return db_; }
    // Runs statements that give no rows; false with message() set on the first failure.
    bool run(std::string_view sql);
    // The first column of the first row of `sql`; nothing on an error or without a row.
    std::optional<int64_t> number(std::string_view sql);
    Statement prepare(std::string_view sql) { return Statement(db_, sql); }
    // SQLite's text for the last failure.
    std::string message() const;
    int errorCode() const { return db_ != nullptr ? sqlite3_errcode(db_) : SQLITE_CANTOPEN; }

private:
    sqlite3 *db_ = nullptr;
};

}  // namespace mp3summary
