// corpus.cpp -- the benchmark corpora, made in memory by the project's byte builder.
#include "corpus.hpp"

#include <cstdio>

#include "tag_builder.hpp"

namespace mp3bench {

using mp3test::Bytes;
using mp3test::Id3v2Builder;

namespace {

constexpr size_t kPictureBytes = 100 * 1024;

// A small fixed-sequence generator: corpora must be the same on every run and machine.
class Sequence {
public:
    explicit Sequence(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    uint32_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
    }
    size_t below(size_t bound) { return next() % bound; }

private:
    uint64_t state_;
};

// One frame's bytes in the layout of `version`. Frames are built one by one
// and joined here, because the builder copies its whole frame list per frame.
Bytes frameBytes(uint8_t version, const std::string &identifier, const Bytes &body) {
    return Id3v2Builder(version).frame(identifier, body).body();
}

void append(Bytes &to, const Bytes &bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

struct Names {
    const char *title;
    const char *artist;
    const char *album;
};

// Texts with letters beyond ASCII, for the encodings that can carry them.
const Names kWideNames[] = {
    {"Hoppípolla", "Sigur Rós", "Takk…"},
    {"Déjà vu", "Beyoncé", "B’Day"},
    {"戦場のメリークリスマス", "坂本龍一", "Coda"},
    {"Über den Wolken", "Reinhard Mey", "Mein Achtel Lorbeerblatt"},
    {"Кино", "Группа крови", "Звезда по имени Солнце"},
    {"Ça plane pour moi", "Plastic Bertrand", "AN1"},
};
// The same in plain ASCII for Latin-1 frames.
const Names kPlainNames[] = {
    {"Hoppipolla", "Sigur Ros", "Takk"},
    {"Deja vu", "Beyonce", "B'Day"},
    {"Merry Christmas Mr. Lawrence", "Ryuichi Sakamoto", "Coda"},
    {"Uber den Wolken", "Reinhard Mey", "Mein Achtel Lorbeerblatt"},
    {"Kino", "Gruppa krovi", "Zvezda po imeni Solntse"},
    {"Ca plane pour moi", "Plastic Bertrand", "AN1"},
};

std::string number(size_t value) {
    char text[24];
    std::snprintf(text, sizeof(text), "%zu", value);
    return text;
}

// A front cover of `pictureBytes` in all: a JPEG's first segments as encoders write them (JFIF,
// then the 600x600 frame header), then noise.
Bytes pictureBody(Sequence &sequence, size_t pictureBytes) {
    const std::string mime = "image/jpeg";
    const size_t fields = 1 + mime.size() + 1 + 1 + 1;  // encoding, MIME, type, description
    Bytes image = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x00,
                   0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x02, 0x58,
                   0x02, 0x58, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01};
    image.reserve(pictureBytes);
    while (image.size() + fields < pictureBytes) image.push_back(static_cast<uint8_t>(sequence.next()));
    return mp3test::pictureBody(mime, 3, "", image);
}

// File `index` of the mixed corpus, with a picture of `pictureBytes` when that is not 0, and
// `audio` after the tag.
CorpusFile taggedFile(size_t index, size_t pictureBytes, const Bytes &audio) {
    Sequence sequence(index + 1);
    // Most files in a real library carry ID3v2.3; ID3v2.4 is the rest.
    const uint8_t version = sequence.below(10) < 6 ? 3 : 4;
    // Taggers write one encoding per file; ID3v2.3 knows only Latin-1 and UTF-16.
    const uint8_t encodings23[] = {0, 1};
    const uint8_t encodings24[] = {0, 1, 3, 3, 2};
    const uint8_t encoding = version == 3 ? encodings23[sequence.below(2)]
                                          : encodings24[sequence.below(5)];
    const size_t nameRow = sequence.below(sizeof(kWideNames) / sizeof(kWideNames[0]));
    const Names &names = encoding == 0 ? kPlainNames[nameRow] : kWideNames[nameRow];
    const size_t track = 1 + sequence.below(14);

    struct TextFrame {
        std::string identifier;
        std::string value;
        bool numeric;
    };
    const std::vector<TextFrame> texts = {
        {"TIT2", names.title, false},
        {"TPE1", names.artist, false},
        {"TALB", names.album, false},
        {"TRCK", number(track) + "/14", true},
        {version == 3 ? "TYER" : "TDRC", number(1970 + sequence.below(55)), true},
        {"TCON", version == 3 ? "(17)Rock" : "Rock", false},
        {"TPE2", names.artist, false},
        {"TPOS", "1/1", true},
        {"TCOM", names.artist, false},
        {"TENC", "LAME 3.100", false},
        {"TSSE", "LAME 64bits version 3.100 (http://lame.sf.net)", false},
        {"TLEN", number(180000 + sequence.below(240000)), true},
        {"TBPM", number(80 + sequence.below(90)), true},
        {"TPUB", "Independent Records", false},
        {"TCOP", "2019 " + std::string(names.artist), false},
        {"TLAN", "eng", true},
        {"TKEY", "Am", true},
        {"TMED", "CD", false},
        {"TSRC", "GBAYE190" + number(1000 + index % 9000), true},
        {"TIT3", std::string("Live at ") + names.album, false},
    };
    const size_t textCount = 10 + sequence.below(11);

    Bytes textFrames;
    for (size_t row = 0; row < textCount; ++row) {
        // Numbers and codes are written in Latin-1 even by taggers that use UTF-16.
        const uint8_t frameEncoding = texts[row].numeric ? 0 : encoding;
        append(textFrames, frameBytes(version, texts[row].identifier,
                                      mp3test::textBody(frameEncoding, texts[row].value)));
    }
    append(textFrames, frameBytes(version, "COMM",
                                  mp3test::commentBody(encoding, "eng", "",
                                                       "Ripped from my own CD, track " +
                                                           number(track))));
    if (index % 4 == 1) {
        append(textFrames,
               frameBytes(version, "COMM",
                          mp3test::commentBody(encoding, "eng", "iTunNORM",
                                               " 0000044E 00000520 00003A1B 00003F4C 0002187A "
                                               "0002187A 00007E2F 00007D8A 0001ADB8 0001ADB8")));
    }
    if (index % 2 == 0) {
        append(textFrames, frameBytes(version, "TXXX",
                                      mp3test::userTextBody(encoding, "REPLAYGAIN_TRACK_GAIN",
                                                            "-6.48 dB")));
    }
    if (index % 5 == 0) {
        append(textFrames,
               frameBytes(version, "TXXX",
                          mp3test::userTextBody(encoding, "MusicBrainz Album Id",
                                                "5b11f4ce-a62d-471e-81fc-a69a8278c7da")));
    }
    if (index % 5 == 2) {
        append(textFrames, frameBytes(version, "WXXX",
                                      mp3test::userUrlBody(encoding, "",
                                                           "http://www.example.org/artist")));
    }
    if (index % 7 == 3) {
        std::string lyrics;
        while (lyrics.size() < 600) lyrics += std::string(names.title) + ", la la la\n";
        append(textFrames,
               frameBytes(version, "USLT", mp3test::commentBody(encoding, "eng", "", lyrics)));
    }

    const bool picture = pictureBytes > 0;
    // Some taggers put the picture first, before every text frame.
    const bool pictureFirst = picture && (index / 3) % 2 == 0;
    Bytes frames;
    size_t frameCount = textCount + (index % 4 == 1) + (index % 2 == 0) + (index % 5 == 0) +
                        (index % 5 == 2) + (index % 7 == 3) + 1;
    if (picture) {
        ++frameCount;
        const Bytes apic = frameBytes(version, "APIC", pictureBody(sequence, pictureBytes));
        if (pictureFirst) append(frames, apic);
        append(frames, textFrames);
        if (!pictureFirst) append(frames, apic);
    } else {
        frames = textFrames;
    }

    const Bytes tag = Id3v2Builder(version).raw(frames).padding(512 + sequence.below(1536)).build();
    mp3test::Id3v1Fields trailer;
    trailer.title = kPlainNames[nameRow].title;
    trailer.artist = kPlainNames[nameRow].artist;
    trailer.album = kPlainNames[nameRow].album;
    trailer.year = "2019";
    trailer.comment = "Ripped from my own CD";
    trailer.track = static_cast<int>(track);
    trailer.genre = 17;

    CorpusFile file;
    file.bytes = tag;
    append(file.bytes, audio);
    append(file.bytes, mp3test::id3v1(trailer));
    file.tagBytes = tag.size();
    file.hasTrailer = true;
    file.frames = frameCount;
    return file;
}

}  // namespace

CorpusFile mixedFile(size_t index, bool withPictures) {
    return taggedFile(index, withPictures && index % 3 == 0 ? kPictureBytes : 0, mp3test::mpegAudio(4));
}

CorpusFile collectionFile(size_t index) {
    // A sequence of its own, so the mixed corpus's files stay as they were.
    Sequence cover(index + 0x5EED);
    const bool withCover = cover.below(100) < 35;
    // The audio starts as an encoder's does: a frame holding a Xing header with the counts of
    // a 5 MB file at 128 kbit/s, then frames. The rest of the file is a hole.
    static const Bytes kAudio = [] {
        mp3test::MpegFrameShape frame;
        mp3test::FrameCountFields counts;
        counts.frames = 12500;
        counts.bytes = 12500 * 417;
        counts.encoder = "LAME3.100";
        Bytes audio = mp3test::xingFrame(frame, counts);
        append(audio, mp3test::mpegFrames(frame, 3));
        return audio;
    }();
    return taggedFile(index, withCover ? 100 * 1024 + cover.below(200 * 1024 + 1) : 0, kAudio);
}

std::vector<CorpusFile> mixedCorpus(size_t count, bool withPictures) {
    std::vector<CorpusFile> files;
    files.reserve(count);
    for (size_t index = 0; index < count; ++index) files.push_back(mixedFile(index, withPictures));
    return files;
}

CorpusFile scalingFile(size_t frames) {
    // A handful of identifiers in turn, so the lookup cost per frame is the same at every size.
    static const char *const kIdentifiers[] = {"TPE1", "TALB", "TRCK", "TCON",
                                               "TYER", "TCOM", "TPOS", "TENC"};
    Bytes body;
    body.reserve(frames * 12);
    for (size_t index = 0; index < frames; ++index) {
        append(body, frameBytes(3, kIdentifiers[index % 8], mp3test::latin1Body("1")));
    }
    const Bytes tag = Id3v2Builder(3).raw(body).build();
    CorpusFile file;
    file.bytes = tag;
    append(file.bytes, mp3test::mpegAudio(4));
    file.tagBytes = tag.size();
    file.hasTrailer = false;
    file.frames = frames;
    return file;
}

}  // namespace mp3bench
