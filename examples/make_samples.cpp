// make_samples.cpp -- writes the project's sample MP3 files into a folder.
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bytes_file.hpp"
#include "tag_builder.hpp"

using namespace mp3test;

namespace {

// Writes the most significant byte first, as PNG lengths, CRCs and the zlib checksum need: 1752
// becomes 00 00 06 D8. The shift must be signed, or the loop's test against zero would never fail.
void appendBigEndian(Bytes &out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Bitwise CRC-32 in its reflected form, over everything from `from` to the end of the buffer.
uint32_t crc32Of(const Bytes &bytes, size_t from) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t index = from; index < bytes.size(); ++index) {
        crc ^= bytes[index];
        // The subtraction turns the low bit into a mask of all ones or all zeros, so the
        // polynomial is applied only when a 1 is shifted out.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// `type` must have at least four characters, since exactly four are copied.
void appendChunk(Bytes &png, const char *type, const Bytes &data) {
    appendBigEndian(png, static_cast<uint32_t>(data.size()));
    // Taken after the length is written, because a PNG chunk's CRC covers its type and data but
    // not its length.
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    appendBigEndian(png, crc32Of(png, start));
}

// A real PNG that any viewer opens: `side` × `side` pixels of an RGB gradient, its pixels
// stored in zlib's uncompressed blocks, so no compressor is needed to make it.
Bytes gradientPng(uint32_t side) {
    // `side` must be at least 2, as the gradient divides by `side - 1`. For 24, x = 1 gives 11 and
    // x = 23 gives the full 255.
    Bytes pixels;
    for (uint32_t y = 0; y < side; ++y) {
        pixels.push_back(0);  // no filter
        for (uint32_t x = 0; x < side; ++x) {
            pixels.push_back(static_cast<uint8_t>(x * 255 / (side - 1)));
            pixels.push_back(static_cast<uint8_t>(y * 255 / (side - 1)));
            pixels.push_back(static_cast<uint8_t>(160));
        }
    }
    Bytes zlib = {0x78, 0x01};
    for (size_t at = 0; at < pixels.size();) {
        // A stored block holds its length in 16 bits, so longer data is split at 65535 bytes.
        const size_t length = std::min<size_t>(65535, pixels.size() - at);
        // Only the block that reaches the end of the pixels carries the final-block flag. The
        // length follows low byte first, then its complement: 24 rows of 73 bytes make 1752,
        // written D8 06 27 F9.
        zlib.push_back(at + length == pixels.size() ? 1 : 0);
        zlib.push_back(static_cast<uint8_t>(length));
        zlib.push_back(static_cast<uint8_t>(length >> 8));
        zlib.push_back(static_cast<uint8_t>(~length));
        zlib.push_back(static_cast<uint8_t>(~length >> 8));
        zlib.insert(zlib.end(), pixels.begin() + static_cast<long>(at), pixels.begin() + static_cast<long>(at + length));
        at += length;
    }
    // Adler-32 over the unpacked bytes, the filter byte of each row included but not the block
    // headers. Unlike the block lengths, it is stored high byte first.
    uint32_t low = 1;
    uint32_t high = 0;
    for (const uint8_t byte : pixels) {
        low = (low + byte) % 65521;
        high = (high + low) % 65521;
    }
    appendBigEndian(zlib, high << 16 | low);

    Bytes header;
    appendBigEndian(header, side);
    appendBigEndian(header, side);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
    Bytes png = bytesOf("\x89PNG\r\n\x1A\n");
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", zlib);
    // Even with no data this chunk gets a CRC, taken over its four type bytes.
    appendChunk(png, "IEND", Bytes());
    return png;
}

// Text in a legacy encoding, as old taggers stored it in "Latin-1" frames.
std::string legacyBytes(const std::string &utf8, const char *encoding) {
    iconv_t converter = iconv_open(encoding, "UTF-8");
    // An encoding that iconv doesn't know gives the UTF-8 text back unchanged, as does a failed
    // conversion below, so the caller can't tell either from success.
    if (converter == reinterpret_cast<iconv_t>(-1)) return utf8;
    std::string out(utf8.size() * 4, '\0');
    char *input = const_cast<char *>(utf8.data());
    size_t inputLeft = utf8.size();
    char *output = &out[0];
    size_t outputLeft = out.size();
    const size_t done = iconv(converter, &input, &inputLeft, &output, &outputLeft);
    iconv_close(converter);
    if (done == static_cast<size_t>(-1)) return utf8;
    // iconv lowers `outputLeft` as it writes, so the difference is the length produced. "Песни о
    // Москве" is 26 bytes in UTF-8, gets a buffer of 104 and leaves 90 unused, so 14 remain.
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

    Id3v1Fields trailer;
    trailer.title = "Silent Night";
    trailer.artist = "The Quiet Ensemble";
    trailer.album = "Sample Sounds";
    trailer.year = "2026";
    trailer.comment = "generated sample";
    trailer.track = 3;
    trailer.genre = 12;

    // The same audio goes into all six samples, so they differ only in their tags.
    const Bytes audio = mpegAudio(20);
    bool ok = writeBytesFile(folder + "/id3v1.mp3", audio + id3v1(trailer));

    const Bytes v23 = Id3v2Builder(3)
                          .frame("TIT2", latin1Body("Morning Light"))
                          .frame("TPE1", latin1Body("Ana Example"))
                          .frame("TALB", latin1Body("First Samples"))
                          .frame("COMM", commentBody(0, "eng", "", "written by the generator"))
                          .padding(64)
                          .build();
    // The write stands left of `&&`, so it runs even after an earlier one failed, while `ok` still
    // remembers that failure.
    ok = writeBytesFile(folder + "/id3v23-latin1.mp3", v23 + audio) && ok;

    // The MOOD text holds two values parted by a zero byte. Its length of 9 is given explicitly,
    // because a plain literal would end at that zero and lose "warm".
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
                              .frame("APIC", pictureBody("image/png", 3, "cover", gradientPng(24)))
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
    // One failed write is enough for a nonzero exit status, though the other samples are still
    // attempted.
    return ok ? 0 : 1;
}
