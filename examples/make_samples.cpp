// make_samples.cpp -- writes the project's sample MP3 files into a folder.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tag_builder.hpp"

using namespace mp3test;

namespace {

bool writeFile(const std::string &path, const Bytes &bytes) {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::string command = "mkdir -p '" + folder + "'";
    if (std::system(command.c_str()) != 0) return 1;

    Id3v1Fields trailer;
    trailer.title = "Silent Night";
    trailer.artist = "The Quiet Ensemble";
    trailer.album = "Sample Sounds";
    trailer.year = "2026";
    trailer.comment = "generated sample";
    trailer.track = 3;
    trailer.genre = 12;

    const Bytes audio = mpegAudio(20);
    bool ok = writeFile(folder + "/id3v1.mp3", audio + id3v1(trailer));

    const Bytes v23 = Id3v2Builder(3)
                          .frame("TIT2", latin1Body("Morning Light"))
                          .frame("TPE1", latin1Body("Ana Example"))
                          .frame("TALB", latin1Body("First Samples"))
                          .frame("COMM", commentBody(0, "eng", "", "written by the generator"))
                          .padding(64)
                          .build();
    ok = writeFile(folder + "/id3v23-latin1.mp3", v23 + audio) && ok;

    const Bytes v24 = Id3v2Builder(4)
                          .frame("TIT2", textBody(1, "Überraschung"))
                          .frame("TPE1", textBody(1, "Chœur d'essai"))
                          .frame("TLAN", latin1Body("eng"))
                          .frame("TXXX", userTextBody(3, "MOOD", "calm"))
                          .padding(32)
                          .build();
    ok = writeFile(folder + "/id3v24-utf16.mp3", v24 + audio + id3v1(trailer)) && ok;
    return ok ? 0 : 1;
}
