// schema_fixtures.cpp -- writes files that between them give every member and every shape of a
// --json line (APE and Lyrics3 tags, an appended tag, pictures, chapters, binary frames, each
// duration source, MPEG-2 and 2.5, a name that is not UTF-8), for the check against the schema.
#include <cstdio>
#include <string>

#include "bytes_file.hpp"
#include "tag_builder.hpp"

using namespace mp3test;

namespace {

// The first bytes of a 320 x 240 PNG: enough for its size to be read.
Bytes pngHead() {
    return bytesOf("\x89PNG\r\n\x1A\n") + bigEndianBytes(13, 4) + bytesOf("IHDR") + bigEndianBytes(320, 4) +
           bigEndianBytes(240, 4) + Bytes{8, 6, 0, 0, 0} + Bytes(64, 0);
}

Bytes chapterTitle(const std::string &title) {
    return Id3v2Builder(4).frame("TIT2", textBody(3, title)).body();
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER (made beforehand)\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    MpegFrameShape mpeg1;
    const Bytes audio = mpegAudio(12);
    bool ok = true;

    // Both tags, several values, binary frames and every kind of described key.
    const Bytes full = Id3v2Builder(4)
                           .frame("TIT2", textBody(3, "Full Line"))
                           .frame("TPE1", textBody(3, std::string("Beta\0Gamma", 10)))
                           .frame("TRCK", textBody(3, "4/12"))
                           .frame("TXXX", userTextBody(3, "MOOD", "calm"))
                           .frame("WXXX", userUrlBody(0, "home", "http://example.org/"))
                           .frame("COMM", commentBody(3, "eng", "note", "described"))
                           .frame("USLT", commentBody(3, "eng", "", "la la"))
                           .frame("TXYZ", textBody(3, "own frame"))
                           .frame("PRIV", bytesOf("WM/Owner") + Bytes{0} + Bytes(6, 1))
                           .frame("UFID", bytesOf("http://example.org") + Bytes{0} + bytesOf("id-1"))
                           .frame("GEOB", Bytes{0} + bytesOf("application/octet-stream") + Bytes{0} +
                                              bytesOf("f.bin") + Bytes{0} + bytesOf("object") + Bytes{0} +
                                              Bytes(8, 7))
                           .frame("MCDI", Bytes(20, 3))
                           .build();
    ok = writeBytesFile(folder + "both-tags.mp3", full + audio + id3v1(sampleId3v1())) && ok;

    // Pictures: a PNG whose size shows, a code past 20, an ID3v2.2 PIC; chapters in a table.
    const Bytes pictures = Id3v2Builder(3)
                               .frame("APIC", pictureBody("image/png", 3, "front", pngHead()))
                               .frame("APIC", pictureBody("", 25, "", Bytes(40, 0x11)))
                               .frame("CTOC", tocBody("toc", 0x03, {"c2", "c1"}, Bytes()))
                               .frame("CHAP", chapterBody("c1", 0, 1500, chapterTitle("Intro")))
                               .frame("CHAP", chapterBody("c2", 1500, 2750, Bytes()))
                               .build();
    ok = writeBytesFile(folder + "pictures-chapters.mp3", pictures + audio) && ok;
    const Bytes v22 = Id3v2Builder(2).frame("TT2", latin1Body("Old")).frame("PIC", pictureBodyV22("PNG", 4, "", pngHead())).build();
    ok = writeBytesFile(folder + "id3v22-picture.mp3", v22 + audio) && ok;
    // A linked picture, and one that the file's end cuts short.
    const Bytes linked = Id3v2Builder(3).frame("APIC", pictureBody("-->", 3, "", bytesOf("http://example.org/c.jpg"))).build();
    ok = writeBytesFile(folder + "linked-picture.mp3", linked + audio) && ok;
    const Bytes cut = Id3v2Builder(3).frame("APIC", pictureBody("image/png", 3, "", pngHead() + Bytes(4000, 0x22))).build();
    ok = writeBytesFile(folder + "cut-picture.mp3", Bytes(cut.begin(), cut.end() - 1000)) && ok;

    // The tags at the end: APEv2 with a header and a cover before Lyrics3v2 and ID3v1; APEv1 alone;
    // Lyrics3v1; an ID3v2.4 tag appended with its footer.
    const Bytes apeCover = bytesOf("cover.png") + Bytes{0} + pngHead();
    const Bytes ape2 = apeTag(2000, {{"Title", "APE Title"}, {"Artist", "One"}, {"Artist", "Two"},
                                     {"Cover Art (Front)", std::string(apeCover.begin(), apeCover.end()), 1},
                                     {"Odd Key", "kept"}},
                              true);
    ok = writeBytesFile(folder + "ape-lyrics-id3v1.mp3", audio + ape2 + lyrics3v2("IND0000210") + id3v1(sampleId3v1())) && ok;
    ok = writeBytesFile(folder + "apev1.mp3", audio + apeTag(1000, {{"Title", "Old APE"}}, false)) && ok;
    ok = writeBytesFile(folder + "lyrics3v1.mp3", audio + lyrics3v1("words") + id3v1(sampleId3v1())) && ok;
    const Bytes appended = Id3v2Builder(4).frame("TIT2", textBody(3, "At the end")).footer().build();
    ok = writeBytesFile(folder + "appended.mp3", Id3v2Builder(3).frame("TPE1", latin1Body("Front")).build() + audio + appended) && ok;

    // Each source of the duration, and the other MPEG versions, mono.
    FrameCountFields xing;
    xing.frames = 40;
    xing.bytes = 40 * 417;
    xing.encoder = "LAME3.100";
    xing.encoderDelay = 576;
    xing.encoderPadding = 1000;
    ok = writeBytesFile(folder + "xing-lame.mp3", xingFrame(mpeg1, xing) + mpegFrames(mpeg1, 40)) && ok;
    // The LAME extension's settings, lowpass and ReplayGain set.
    StreamPlan settings;
    settings.kbps = {128, 192};
    settings.frames = 40;
    settings.lame = xing;
    settings.lame.vbrMethod = 4;
    settings.lame.preset = 490;
    settings.lame.lowpass = 170;
    settings.lame.trackGain = 0x2C10;
    settings.lame.peak = 1 << 23;
    ok = writeBytesFile(folder + "lame-settings.mp3", encodedStream(settings)) && ok;
    FrameCountFields info = xing;
    info.marker = "Info";
    ok = writeBytesFile(folder + "info-lame.mp3", xingFrame(mpeg1, info) + mpegFrames(mpeg1, 40)) && ok;
    info.encoder.clear();
    ok = writeBytesFile(folder + "info.mp3", xingFrame(mpeg1, info) + mpegFrames(mpeg1, 40)) && ok;
    FrameCountFields plainXing = info;
    plainXing.marker = "Xing";
    ok = writeBytesFile(folder + "xing.mp3", xingFrame(mpeg1, plainXing) + mpegFrames(mpeg1, 40)) && ok;
    ok = writeBytesFile(folder + "vbri.mp3", vbriFrame(mpeg1, 40, 40 * 417) + mpegFrames(mpeg1, 40)) && ok;
    MpegFrameShape mpeg2;
    mpeg2.versionBits = 2;
    mpeg2.kbps = 64;
    mpeg2.channelMode = 3;
    ok = writeBytesFile(folder + "mpeg2-mono.mp3", mpegFrames(mpeg2, 12)) && ok;
    MpegFrameShape mpeg25;
    mpeg25.versionBits = 0;
    mpeg25.kbps = 32;
    mpeg25.layer = 3;
    mpeg25.channelMode = 2;
    ok = writeBytesFile(folder + "mpeg25-dual.mp3", mpegFrames(mpeg25, 12)) && ok;
    MpegFrameShape layer2;
    layer2.layer = 2;
    layer2.channelMode = 0;
    ok = writeBytesFile(folder + "layer2.mp3", mpegFrames(layer2, 12)) && ok;

    // A tag without audio; no tag at all; not an MP3; a tag cut short; a name that is not UTF-8.
    ok = writeBytesFile(folder + "tag-only.mp3", Id3v2Builder(3).frame("TIT2", latin1Body("Only")).build()) && ok;
    ok = writeBytesFile(folder + "no-tag.mp3", audio) && ok;
    ok = writeBytesFile(folder + "not-audio.mp3", bytesOf("plain text, not audio\n")) && ok;
    ok = writeBytesFile(folder + "truncated.mp3", Id3v2Builder(3).frame("TIT2", latin1Body("Cut")).statedSize(50000).build() + audio) && ok;
    ok = writeBytesFile(folder + "caf\xE9.mp3", Id3v2Builder(3).frame("TIT2", latin1Body("Caf\xE9")).build() + audio) && ok;
    return ok ? 0 : 1;
}
