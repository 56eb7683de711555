// picture_saving.cpp -- a picture's bytes written into the folder of --save-pictures, never over a file.
#include "picture_saving.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "descriptor_pressure.hpp"
#include "write_all.hpp"

namespace mp3summary {

namespace {

// Names tried before the folder is taken to be full of them.
constexpr int kMostNumbers = 10000;

}  // namespace

std::string pictureBaseName(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > 4) {
        std::string ending = name.substr(name.size() - 4);
        for (char &c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (ending == ".mp3") name.resize(name.size() - 4);
    }
    // "." and ".." would name folders once a dot is added; a dot-less stand-in is safe.
    if (name.empty() || name == "." || name == "..") name = "picture";
    return name;
}

std::string pictureKindName(std::string_view type, bool truncated) {
    return std::string(type) + (truncated ? ".partial" : "");
}

bool worthSaving(const mp3s::Picture &picture) { return !picture.url && picture.dataSize > 0; }

bool savePicture(int folderFd, const std::string &baseName, const std::string &typeName,
                 const std::string &extension, const void *data, size_t size, std::string &savedName,
                 std::string &error) {
    for (int number = 1; number <= kMostNumbers; ++number) {
        std::string name = baseName + "." + typeName;
        if (number > 1) name += "." + std::to_string(number);
        name += "." + extension;
        // O_EXCL: a name taken by anything (a file, a link, another thread's picture) is not ours.
        // The caller holds the file the picture comes from.
        DescriptorPressure &descriptors = DescriptorPressure::shared();
        const int fd = descriptors.openFile(
            [&] {
                return ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                                0644);
            },
            1);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            error = "cannot save a picture as " + name + ": " + std::strerror(errno);
            return false;
        }
        const int writeError = writeAll(fd, data, size);
        const bool closed = ::close(fd) == 0;
        const int closeError = errno;
        descriptors.fileClosed();
        if (!closed || writeError != 0) {
            error = "cannot save a picture as " + name + ": " +
                    std::strerror(writeError == 0 ? closeError : writeError);
            ::unlinkat(folderFd, name.c_str(), 0);
            return false;
        }
        savedName = name;
        return true;
    }
    error = "cannot save a picture: every name for it is taken";
    return false;
}

}  // namespace mp3summary
