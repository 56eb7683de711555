// make_samples.cpp -- writes the project's sample MP3 files into a folder.
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bytes_file.hpp"
#include "tag_builder.hpp"

using namespace mp3test;

namespace {

// Not a real image, only bytes of the size and kind one has, 0xFF included.
Bytes fakeImage(size_t size) {
    Bytes image = bytesOf("\x89PNG\r\n\x1A\n");
    // The signature's 8 bytes count towards size, so 2048 adds 2040 bytes. As 37 is odd, the low
    // byte of index * 37 + 11 takes all 256 values before it repeats; index 228 gives 8447, whose
    // low byte is 0xFF. A size below 8 leaves the signature whole.
    for (size_t index = 0; image.size() < size; ++index) {
        image.push_back(static_cast<uint8_t>(index * 37 + 11));
    }
    return image;
}

// Text in a legacy encoding, as old taggers stored it in "Latin-1" frames.
std::string legacyBytes(const std::string &utf8, const char *encoding) {
    // iconv_open takes the target encoding first. If the encoding is unknown or the text can't be
    // converted, the UTF-8 input comes back unchanged.
    iconv_t converter = iconv_open(encoding, "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return utf8;
    // Four output bytes per input byte leave ample room for a single-byte encoding. iconv advances
    // the pointers and lowers the counts as it goes, so the length is what was used up: "Песни о
    // Москве" has 26 UTF-8 bytes, gets 104, leaves 90 and is cut to 14.
    std::string out(utf8.size() * 4, '\0');
    char *input = const_cast<char *>(utf8.data());
    size_t inputLeft = utf8.size();
    char *output = &out[0];
    size_t outputLeft = out.size();
    const size_t done = iconv(converter, &input, &inputLeft, &output, &outputLeft);
    iconv_close(converter);
    if (done == static_cast<size_t>(-1)) return utf8;
    out.resize(out.size() - outputLeft);
    return out;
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

    // This trailer also goes on the ID3v2.4 sample below, where its title and artist differ from
    // those in the tag, so that file shows which source a reader prefers.
    Id3v1Fields trailer;
    trailer.title = "Silent Night";
    trailer.artist = "The Quiet Ensemble";
    trailer.album = "Sample Sounds";
    trailer.year = "2026";
    trailer.comment = "generated sample";
    trailer.track = 3;
    trailer.genre = 12;

    // The same audio ends or follows the tag in each sample, so the files differ in their tags
    // alone.
    const Bytes audio = mpegAudio(20);
    bool ok = writeBytesFile(folder + "/id3v1.mp3", audio + id3v1(trailer));

    const Bytes v23 = Id3v2Builder(3)
                          .frame("TIT2", latin1Body("Morning Light"))
                          .frame("TPE1", latin1Body("Ana Example"))
                          .frame("TALB", latin1Body("First Samples"))
                          .frame("COMM", commentBody(0, "eng", "", "written by the generator"))
                          .padding(64)
                          .build();
    // The write stands before "&& ok", so a failure earlier on doesn't stop the later samples from
    // being written; it just makes the exit code 1.
    ok = writeBytesFile(folder + "/id3v23-latin1.mp3", v23 + audio) && ok;

    // The length 9 is needed for the TXXX value: it holds two texts with a zero byte between them
    // (4 + 1 + 4), and without a length the string would end at "calm". The first argument of the
    // body helpers is the text encoding, 1 for UTF-16 and 3 for UTF-8.
    const Bytes v24 = Id3v2Builder(4)
                          .frame("TIT2", textBody(1, "Überraschung"))
                          .frame("TPE1", textBody(1, "Chœur d'essai"))
                          .frame("TLAN", latin1Body("eng"))
                          .frame("TXXX", userTextBody(3, "MOOD", std::string("calm\0warm", 9)))
                          .padding(32)
                          .build();
    ok = writeBytesFile(folder + "/id3v24-utf16.mp3", v24 + audio + id3v1(trailer)) && ok;

    ok = writeBytesFile(folder + "/no-tag.mp3", audio) && ok;

    // The picture comes first, as many taggers write it, and the texts are UTF-16.
    const Bytes picture = Id3v2Builder(3)
                              .frame("APIC", pictureBody("image/png", 3, "cover", fakeImage(2048)))
                              .frame("TIT2", textBody(1, "Canción del alba"))
                              .frame("TPE1", textBody(1, "Zoë Beispiel"))
                              .frame("TALB", textBody(1, "Cover Art Samples"))
                              .frame("COMM", commentBody(1, "eng", "", "picture before the texts"))
                              .padding(128)
                              .build();
    ok = writeBytesFile(folder + "/id3v23-picture-utf16.mp3", picture + audio) && ok;

    // Windows-1251 bytes in frames that say Latin-1, with no TLAN to name the code page.
    const Bytes cyrillic = Id3v2Builder(3)
                               .frame("TIT2", latin1Body(legacyBytes("Подмосковные вечера", "CP1251")))
                               .frame("TPE1", latin1Body(legacyBytes("Владимир Трошин", "CP1251")))
                               .frame("TALB", latin1Body(legacyBytes("Песни о Москве", "CP1251")))
                               .build();
    ok = writeBytesFile(folder + "/id3v23-cp1251.mp3", cyrillic + audio) && ok;
    return ok ? 0 : 1;
}
