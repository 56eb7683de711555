// file_identity.cpp -- a stat made into the identity the index keeps.
#include "file_identity.hpp"

namespace mp3summary {

namespace {

int64_t nanoseconds(const timespec &time) { return int64_t(time.tv_sec) * 1000000000 + time.tv_nsec; }

}  // namespace

FileIdentity identityOf(const struct stat &info) {
    FileIdentity identity;
    identity.size = int64_t(info.st_size);
    identity.mtimeNs = nanoseconds(info.st_mtim);
    identity.ctimeNs = nanoseconds(info.st_ctim);
    identity.inode = int64_t(info.st_ino);
    identity.device = int64_t(info.st_dev);
    return identity;
}

const KnownFiles::Row *KnownFiles::find(std::string_view name) const {
    // A lookup by view needs C++20's heterogeneous lookup; a copy of a name is cheap beside a stat.
    const auto found = rows_.find(std::string(name));
    return found != rows_.end() ? &found->second : nullptr;
}

KnownFiles::Row *KnownFiles::find(std::string_view name) {
    const auto found = rows_.find(std::string(name));
    return found != rows_.end() ? &found->second : nullptr;
}

}  // namespace mp3summary
