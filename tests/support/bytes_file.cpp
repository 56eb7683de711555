// bytes_file.cpp -- built bytes written out as a file.
#include "bytes_file.hpp"

#include <cstdio>

namespace mp3test {

bool writeBytesFile(const std::string &path, const Bytes &bytes) {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace mp3test
