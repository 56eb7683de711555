// make_bench_files.cpp -- writes the mixed corpus to disk for the command-line timing:
// DIR/files/NNNNN.mp3 whole, and DIR/floor/NNNNN.bin with only the tag header, tag and trailer.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "corpus.hpp"

namespace {

// A folder that already exists counts as made, so the program can run again over the same
// directory. mkdir makes one level only, which is why main creates the parent before its two
// subfolders.
bool makeFolder(const std::string &path) {
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

bool writeTwoParts(const std::string &path, const uint8_t *first, size_t firstSize,
               const uint8_t *second, size_t secondSize) {
    FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    // A short write is remembered instead of returned at once, so the file is still closed below.
    bool written = std::fwrite(first, 1, firstSize, out) == firstSize;
    if (secondSize > 0) written = written && std::fwrite(second, 1, secondSize, out) == secondSize;
    // fclose comes first in the expression so that it runs even after a failed write. It also
    // flushes the buffer, so its result can reveal an error that fwrite did not.
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIR COUNT\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const long count = std::strtol(argv[2], nullptr, 10);
    // strtol gives 0 for text that does not start with a number, so such a COUNT is refused here
    // too.
    if (count <= 0 || !makeFolder(folder) || !makeFolder(folder + "/files") ||
        !makeFolder(folder + "/floor")) {
        std::fprintf(stderr, "%s: cannot make %s/files and %s/floor\n", argv[0], argv[1], argv[1]);
        return 1;
    }
    for (long index = 0; index < count; ++index) {
        const mp3bench::CorpusFile file = mp3bench::mixedFile(static_cast<size_t>(index), true);
        char name[32];
        std::snprintf(name, sizeof(name), "%05ld", index);
        const uint8_t *bytes = file.bytes.data();
        // Without a trailer the second part is empty and the floor file holds the tag alone.
        // Otherwise the audio between tag and trailer is left out.
        const size_t trailer = file.hasTrailer ? 128 : 0;
        if (!writeTwoParts(folder + "/files/" + name + ".mp3", bytes, file.bytes.size(), nullptr, 0) ||
            !writeTwoParts(folder + "/floor/" + name + ".bin", bytes, file.tagBytes,
                       bytes + file.bytes.size() - trailer, trailer)) {
            std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], name, std::strerror(errno));
            return 1;
        }
    }
    return 0;
}
