// picture_saving_test.cpp -- saved pictures: their names, no file replaced, nothing outside the folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "picture_saving.hpp"
#include "scratch_folder.hpp"

using namespace mp3summary;

namespace {

// Checks how saved pictures are named and that saving never touches what is already there.
// `pictureBaseName` turns a path into the first part of the name, and `savePicture` creates the
// file in a folder given as an open descriptor and hands back the name it used. The helper here
// reads a file back whole, giving an empty string if it cannot be opened.
std::string contentsOf(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PictureSaving, BaseNamesAreTheFilesOwnNameWithoutItsEnding) {
    EXPECT_EQ(pictureBaseName("music/Artist/01 Song.mp3"), "01 Song");
    EXPECT_EQ(pictureBaseName("SONG.MP3"), "SONG");
    // Only the .mp3 ending is taken off, in either case; other endings stay part of the name.
    EXPECT_EQ(pictureBaseName("song.mp2"), "song.mp2");
    EXPECT_EQ(pictureBaseName("a/b/"), "picture");
    EXPECT_EQ(pictureBaseName("../..mp3"), "picture");  // would be "." with the ending gone
    // Taking the ending off would leave nothing, so the name is kept whole.
    EXPECT_EQ(pictureBaseName(".mp3"), ".mp3");
}

TEST(PictureSaving, AnExistingNameGetsANumberAndIsNeverReplaced) {
    mp3e2e::ScratchFolder scratch;
    const std::string taken = scratch.write("song.front_cover.jpg", mp3test::Bytes{'o', 'l', 'd'});
    const int folder = ::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    std::string name;
    std::string error;
    ASSERT_TRUE(savePicture(folder, "song", "front_cover", "jpg", "new", 3, name, error)) << error;
    EXPECT_EQ(name, "song.front_cover.2.jpg");
    // By now both the plain name and number 2 are taken, so the search goes on to 3.
    ASSERT_TRUE(savePicture(folder, "song", "front_cover", "jpg", "third", 5, name, error)) << error;
    EXPECT_EQ(name, "song.front_cover.3.jpg");
    EXPECT_EQ(contentsOf(taken), "old");
    EXPECT_EQ(contentsOf(scratch.path() + "/song.front_cover.2.jpg"), "new");
    // A link in the picture's place is a taken name too: nothing is written through it.
    ASSERT_EQ(::symlink("/nonexistent/elsewhere", (scratch.path() + "/song.back_cover.png").c_str()), 0);
    ASSERT_TRUE(savePicture(folder, "song", "back_cover", "png", "png", 3, name, error)) << error;
    EXPECT_EQ(name, "song.back_cover.2.png");
    ::close(folder);
}

TEST(PictureSaving, AFolderThatCannotBeWrittenIsTheFilesError) {
    std::string name;
    std::string error;
    // -1 is no open folder, so creating the file fails. The error must still name the picture that
    // was wanted.
    EXPECT_FALSE(savePicture(-1, "song", "front_cover", "jpg", "x", 1, name, error));
    EXPECT_NE(error.find("cannot save a picture as song.front_cover.jpg"), std::string::npos) << error;
}

}  // namespace
