// media_test.cpp -- the tool's picture and chapter lines, and --save-pictures.
#include <dirent.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scratch_folder.hpp"
#include "tag_builder.hpp"
#include "tool_run.hpp"

using namespace mp3test;
using namespace mp3e2e;

namespace {

// Binary mode and stream buffer iterators give the bytes unchanged, whitespace included. A file
// that cannot be opened reads as an empty string, so a comparison with expected bytes that are not
// empty also fails when the file was never saved.
std::string contentsOf(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The tool's lines count a KB as 1000 bytes: these 45000 are shown as 45 KB, where a divisor of
// 1024 would give about 43.9. The second image differs in both dimensions and length, so two
// pictures in the wrong order show in the lines and in the saved bytes.
const Bytes kFront = jpegImage(600, 600, 45000);
const Bytes kSecond = jpegImage(100, 80, 2000);

// Both pictures have type 3, so both are shown as front_cover and compete for the same saved name;
// only their descriptions differ. The chapter's title is a TIT2 frame of its own, built without a
// tag header and nested in the CHAP frame.
Bytes coveredFile() {
    const Bytes chapterTitle = Id3v2Builder(3).frame("TIT2", latin1Body("Intro")).body();
    return Id3v2Builder(3)
               .frame("TIT2", latin1Body("Covered"))
               .frame("APIC", pictureBody("image/jpeg", 3, "", kFront))
               .frame("APIC", pictureBody("image/jpeg", 3, "another", kSecond))
               .frame("CHAP", chapterBody("c1", 0, 120000, chapterTitle))
               .build() +
           mpegAudio(3);
}

// The whole output is compared, so an extra, missing or reordered line fails too. The chapter's
// bounds are in milliseconds: 0 and 120000 become 0:00.000 and 2:00.000.
TEST(Media, PicturesAndChaptersHaveALineEach) {
    ScratchFolder scratch;
    const std::string path = scratch.write("covered.mp3", coveredFile());
    const ToolRun run = runTool({path}, scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The literals are split after \x97 because a hex escape takes in every hex digit that
    // follows: unsplit, the 6 of 600 would become part of the escape. The bytes are UTF-8 for the
    // multiplication sign and, in the chapter line, the en dash.
    EXPECT_EQ(linesOf(run.out), (std::vector<std::string>{
                                    path,
                                    "  Title:     Covered",
                                    "  Audio:     0:00.1, 128 kb/s, 44.1 kHz, stereo, MPEG-1 Layer III",
                                    "  Picture:   front_cover, image/jpeg, 600\xC3\x97" "600, 45 KB",
                                    "  Picture:   front_cover, image/jpeg, 100\xC3\x97" "80, 2 KB",
                                    "  Chapter 1: 0:00.000\xE2\x80\x93" "2:00.000 Intro",
                                }));
}

// The saved name is the audio file's name without its folder and its ending, here an upper-case
// .MP3, followed by the picture type.
TEST(Media, SavedPicturesAreNamedByFileAndTypeAndReplaceNothing) {
    ScratchFolder scratch;
    const std::string path = scratch.write("music/Covered.MP3", coveredFile());
    const std::string out = scratch.makeFolder("out");
    // Takes the first picture's plain name before the run, so the two pictures must move on to .2
    // and .3.
    const std::string existing = scratch.write("out/Covered.front_cover.jpg", bytesOf("mine"));
    const ToolRun run = runTool({"--save-pictures", out, path}, scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(contentsOf(existing), "mine");
    EXPECT_EQ(contentsOf(out + "/Covered.front_cover.2.jpg"), std::string(kFront.begin(), kFront.end()));
    EXPECT_EQ(contentsOf(out + "/Covered.front_cover.3.jpg"), std::string(kSecond.begin(), kSecond.end()));
}

// Sorted, because readdir promises no order. A folder that cannot be opened gives the same empty
// list as an empty one.
std::vector<std::string> namesIn(const std::string &folder) {
    std::vector<std::string> names;
    DIR *listing = ::opendir(folder.c_str());
    if (listing == nullptr) return names;
    // The name is copied out at once, since a later readdir on the same stream may overwrite the
    // entry.
    while (const dirent *entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

// How each kind of picture is shown, and what is saved of it under which name: the bytes decide
// the ending, a picture the file cuts short says so in its line and its name, a link shows its
// URL, and a link and an empty picture are not saved.
TEST(Media, PicturesAreShownAndSavedAsWhatTheyAre) {
    // The start of a PNG, 29 bytes: the 8-byte signature, the IHDR chunk's length and type, width
    // and height of 4, then five bytes beginning with bit depth 8 and colour type 6. The tag
    // declares it as image/jpeg, so the shown type and the saved ending must differ.
    Bytes png = bytesOf("\x89PNG\r\n\x1A\n") + bigEndianBytes(13, 4) + bytesOf("IHDR") + bigEndianBytes(4, 4) +
                bigEndianBytes(4, 4) + Bytes{8, 6, 0, 0, 0};
    // Filler brings the 29 bytes to the 300 that the Picture line reports.
    png.resize(300, 0x11);
    const Bytes cutTag = Id3v2Builder(3).frame("APIC", pictureBody("image/jpeg", 3, "", kFront)).build();
    // Tag header 10, frame header 10, then the frame's fields before the image: encoding 1,
    // "image/jpeg" with its null 11, picture type 1, and the null of the empty description 1. That
    // makes 34, so the cut file is 30034 bytes long and holds exactly 30000 bytes of the image.
    const size_t imageStart = 10 + 10 + (1 + 11 + 1 + 1);
    const struct {
        const char *name;
        Bytes file;
        const char *shown;  // the Picture line's value
        std::vector<std::string> saved;
        Bytes savedBytes;  // of the first saved picture
        // Text to be found in the error output, or null where none is looked for.
        const char *warning;
    } cases[] = {
        {"png_declared_jpeg", Id3v2Builder(3).frame("APIC", pictureBody("image/jpeg", 3, "", png)).build() + mpegAudio(3),
         "front_cover, image/jpeg, 4\xC3\x97" "4, 300 B", {"song.front_cover.png"}, png, nullptr},
        {"no_bytes", Id3v2Builder(3).frame("APIC", pictureBody("image/jpeg", 3, "", {})).build() + mpegAudio(3),
         "front_cover, image/jpeg, 0 B", {}, {}, nullptr},
        {"linked",
         Id3v2Builder(4).frame("APIC", pictureBody("-->", 4, "", bytesOf("http://example.com/b.jpg"))).build() +
             mpegAudio(3),
         "back_cover, http://example.com/b.jpg", {}, {}, nullptr},
        {"cut_by_the_files_end", Bytes(cutTag.begin(), cutTag.begin() + static_cast<std::ptrdiff_t>(imageStart + 30000)),
         "front_cover, image/jpeg, 600\xC3\x97" "600, 30 KB, truncated", {"song.front_cover.partial.jpg"}, Bytes(kFront.begin(), kFront.begin() + 30000),
         "warning: the picture front_cover is truncated: 30000 of its 45000 bytes are in the file"},
    };
    // Each case has its own folder: all use song.mp3, and pictures left by an earlier case would
    // push later ones to numbered names.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const std::string path = scratch.write("song.mp3", c.file);
        const std::string out = scratch.makeFolder("out");
        const ToolRun run = runTool({"--save-pictures", out, path}, scratch.path());
        // Holds for the truncated picture too: it brings a warning, not a failing exit status.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The newline in the searched text ends the value, so an unexpected suffix such as ",
        // truncated" fails the match. One space follows the colon because no longer label widens
        // the column here.
        EXPECT_NE(run.out.find("  Picture: " + std::string(c.shown) + "\n"), std::string::npos) << run.out;
        EXPECT_EQ(namesIn(out), c.saved);
        if (!c.saved.empty()) {
            EXPECT_EQ(contentsOf(out + "/" + c.saved[0]), std::string(c.savedBytes.begin(), c.savedBytes.end()));
        }
        if (c.warning != nullptr) {
            EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
        }
    }
}

TEST(Media, AFolderForPicturesThatCannotBeOpenedIsAUsageError) {
    ScratchFolder scratch;
    const std::string path = scratch.write("covered.mp3", coveredFile());
    // One level is made, not two.
    const ToolRun run = runTool({"--save-pictures", scratch.path() + "/missing/deeper", path}, scratch.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("cannot open the folder for pictures"), std::string::npos) << run.err;
    // A path that exists but is a regular file is refused with the same status as one whose parent
    // is missing.
    const std::string file = scratch.write("a-file", bytesOf("not a folder"));
    EXPECT_EQ(runTool({"--save-pictures", file, path}, scratch.path()).exitCode, 2);
}

TEST(Media, AMissingFolderForPicturesIsMadeAndOnlyTheFilesShownSaveTheirs) {
    ScratchFolder scratch;
    const std::string covered = scratch.write("covered.mp3", coveredFile());
    const std::string other = scratch.write("other.mp3", Id3v2Builder(3)
                                                             .frame("TIT2", latin1Body("Other"))
                                                             .frame("APIC", pictureBody("image/jpeg", 3, "", kSecond))
                                                             .build() +
                                                         mpegAudio(3));
    const std::string out = scratch.path() + "/new";
    // The tool inherits this process's umask, so fixing it at 022 makes the new folder's mode
    // predictable: 0777 without 022 is 0755. The old mask is put back before any assertion can
    // return early, or later tests would run under the changed one.
    const mode_t mask = ::umask(022);
    const ToolRun run = runTool({"--save-pictures", out, "--where", "title=Covered", covered, other}, scratch.path());
    ::umask(mask);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    struct stat info {};
    ASSERT_EQ(::stat(out.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // 07777 drops the file type bits and keeps the set-id and sticky bits, so a stray one of those
    // fails as well.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    // Nothing held the plain name this time, so the first picture takes it and numbering starts at
    // 2 with the second.
    EXPECT_EQ(contentsOf(out + "/covered.front_cover.jpg"), std::string(kFront.begin(), kFront.end()));
    EXPECT_EQ(contentsOf(out + "/covered.front_cover.2.jpg"), std::string(kSecond.begin(), kSecond.end()));
    // The file --where hides saves nothing.
    EXPECT_EQ(::access((out + "/other.front_cover.jpg").c_str(), F_OK), -1);
}

// The bundled sample's cover is an image a viewer opens: every chunk's CRC holds, and its
// pixels inflate to the size its header gives (checked with Python's zlib).
TEST(Media, TheSampleCoverIsARealPng) {
    ScratchFolder scratch;
    const std::string out = scratch.path() + "/covers";
    const ToolRun run =
        runTool({"--save-pictures", out, std::string(MP3SUMMARY_SAMPLES) + "/id3v23-picture-utf16.mp3"}, scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string png = out + "/id3v23-picture-utf16.front_cover.png";
    // Each chunk takes 12 bytes beyond its body: length, type and CRC, the CRC covering type and
    // body. Depth 8 with colour type 2 is three bytes per pixel, and each row starts with a filter
    // byte, so a 4 by 4 image would inflate to 4 * (1 + 12) = 52 bytes. Doubled backslashes leave
    // the escapes for Python to read.
    const std::string check =
        "import struct, sys, zlib\n"
        "data = open(sys.argv[1], 'rb').read()\n"
        "assert data[:8] == b'\\x89PNG\\r\\n\\x1a\\n'\n"
        "at, chunks, idat = 8, [], b''\n"
        "while at < len(data):\n"
        "    length, kind = struct.unpack('>I4s', data[at:at + 8])\n"
        "    body = data[at + 8:at + 8 + length]\n"
        "    assert struct.unpack('>I', data[at + 8 + length:at + 12 + length])[0] == zlib.crc32(kind + body)\n"
        "    chunks.append(kind)\n"
        "    if kind == b'IHDR': width, height, depth, colour = struct.unpack('>IIBB', body[:10])\n"
        "    if kind == b'IDAT': idat += body\n"
        "    at += 12 + length\n"
        "assert chunks[0] == b'IHDR' and chunks[-1] == b'IEND' and (depth, colour) == (8, 2)\n"
        "assert len(zlib.decompress(idat)) == height * (1 + 3 * width)\n";
    const std::string script = scratch.write("check_png.py", bytesOf(check));
    const std::string command = std::string(MP3SUMMARY_PYTHON) + " " + script + " " + png;
    // A failed assert ends Python with a nonzero status, which makes the result of system nonzero.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
