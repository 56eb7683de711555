// taglib_loop.cpp -- the peer a user would write: TagLib's FileRef over every .mp3 of a folder,
// its title, artist and album and its audio properties read, on one thread. Prints the files
// read and a checksum.
#include <dirent.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    DIR *folder = opendir(argv[1]);
    if (folder == nullptr) return 1;
    unsigned long files = 0;
    unsigned long sum = 0;
    while (const dirent *entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".mp3") != 0) continue;
        const TagLib::FileRef file((std::string(argv[1]) + "/" + name).c_str(), true,
                                   TagLib::AudioProperties::Average);
        if (file.isNull()) continue;
        sum += file.tag()->title().size() + file.tag()->artist().size() + file.tag()->album().size();
        if (file.audioProperties() != nullptr) sum += static_cast<unsigned long>(file.audioProperties()->bitrate());
        ++files;
    }
    closedir(folder);
    std::printf("%lu %lu\n", files, sum);
    return 0;
}
