// make_collection.cpp -- writes the 10,000-file collection for the command-line timing:
// DIR/NNNNN.mp3, each a sparse file of 5 MB: the tag and a little audio at the start,
// a hole, the ID3v1 trailer at the end. Only the tags take room on the disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "corpus.hpp"

namespace {

constexpr off_t kFileBytes = 5 * 1024 * 1024;
constexpr size_t kTrailerBytes = 128;

bool writeAll(int fd, const uint8_t *bytes, size_t count, off_t offset) {
    while (count > 0) {
        const ssize_t written = ::pwrite(fd, bytes, count, offset);
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<size_t>(written);
        offset += written;
    }
    return true;
}

bool writeSparse(const std::string &path, const mp3bench::CorpusFile &file) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const size_t head = file.bytes.size() - kTrailerBytes;
    const bool written =
        static_cast<off_t>(file.bytes.size()) <= kFileBytes &&
        writeAll(fd, file.bytes.data(), head, 0) &&
        writeAll(fd, file.bytes.data() + head, kTrailerBytes, kFileBytes - kTrailerBytes);
    return ::close(fd) == 0 && written;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIR COUNT\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const long count = std::strtol(argv[2], nullptr, 10);
    if (count <= 0 || (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)) {
        std::fprintf(stderr, "%s: cannot make %s\n", argv[0], argv[1]);
        return 1;
    }
    for (long index = 0; index < count; ++index) {
        const mp3bench::CorpusFile file = mp3bench::collectionFile(static_cast<size_t>(index));
        char name[32];
        std::snprintf(name, sizeof(name), "/%05ld.mp3", index);
        if (!file.hasTrailer || !writeSparse(folder + name, file)) {
            std::fprintf(stderr, "%s: cannot write %s%s: %s\n", argv[0], argv[1], name,
                         std::strerror(errno));
            return 1;
        }
    }
    return 0;
}
