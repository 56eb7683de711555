// index_lock.cpp -- flock on a descriptor of the database file.
#include "index_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mp3summary {

IndexLock::~IndexLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool IndexLock::take(const std::string &path, std::string &error) {
    // One step that opens or creates: a reader's connection may create the file between a
    // failed open and an exclusive create, which would then fail with EEXIST.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd_ < 0) {
        error = std::string("cannot open the index: ") + std::strerror(errno);
        return false;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? "another mp3summary --index run is updating it; try again when it is done"
                                     : std::string("cannot lock the index: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace mp3summary
