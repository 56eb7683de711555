// index_lock.hpp -- one updating run a database at a time: a lock held on the database file
// for the whole run, beside SQLite's own locks, which last only a transaction.
#pragma once

#include <string>

namespace mp3summary {

class IndexLock {
public:
    IndexLock() = default;
    ~IndexLock();
    IndexLock(const IndexLock &) = delete;
    IndexLock &operator=(const IndexLock &) = delete;

    // Takes the lock on `path` (made when absent), without waiting; false with `error` set when
    // another run holds it or the file cannot be opened.
    bool take(const std::string &path, std::string &error);

private:
    // Closed only after SQLite closed the database: closing a descriptor of the file drops the
    // process's POSIX locks on it, SQLite's too.
    int fd_ = -1;
};

}  // namespace mp3summary
