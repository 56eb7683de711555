// folder_walk_test.cpp -- -r over folders (name endings, link loops) and -j giving the same output as -j 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "scratch_folder.hpp"
#include "tag_builder.hpp"
#include "tool_run.hpp"

using namespace mp3test;
using namespace mp3e2e;
using Json = nlohmann::ordered_json;

namespace {

Bytes titled(const std::string &title) {
    return Id3v2Builder(3).frame("TIT2", latin1Body(title)).build() + mpegAudio(2);
}

std::vector<std::string> filesIn(const std::string &jsonLines) {
    std::vector<std::string> files;
    for (const std::string &line : linesOf(jsonLines)) files.push_back(Json::parse(line)["file"]);
    return files;
}

TEST(FolderWalk, FindsMp3FilesInAnyCaseInNameOrderAndEntersNoFolderTwice) {
    ScratchFolder scratch;
    const std::string root = scratch.makeFolder("music");
    scratch.write("music/b.mp3", titled("b"));
    scratch.write("music/A.MP3", titled("A"));
    scratch.write("music/cover.jpg", bytesOf("not read"));
    scratch.write("music/notes.mp3.txt", bytesOf("not read"));
    scratch.write("music/sub/c.Mp3", titled("c"));
    scratch.write("music/sub/deeper/d.mp3", titled("d"));
    scratch.write("music/sub/deeper/.mp3", titled("only an ending"));
    ASSERT_EQ(symlink("..", (root + "/sub/up").c_str()), 0);
    ASSERT_EQ(symlink(".", (root + "/sub/deeper/here").c_str()), 0);
    ASSERT_EQ(symlink(root.c_str(), (scratch.path() + "/link-to-music").c_str()), 0);

    const ToolRun run = runTool({"--json", "-r", root}, scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(filesIn(run.out), (std::vector<std::string>{root + "/A.MP3", root + "/b.mp3",
                                                          root + "/sub/c.Mp3",
                                                          root + "/sub/deeper/d.mp3"}));

    // A link to a folder is walked like the folder.
    const std::string link = scratch.path() + "/link-to-music";
    const ToolRun viaLink = runTool({"--json", "--recursive", link + "/"}, scratch.path());
    ASSERT_EQ(viaLink.exitCode, 0) << viaLink.err;
    EXPECT_EQ(filesIn(viaLink.out).size(), 4u) << viaLink.out;
    EXPECT_EQ(filesIn(viaLink.out).front(), link + "/A.MP3");
}

TEST(FolderWalk, BadFilesInsideAFolderAreReportedAndTheRestRead) {
    ScratchFolder scratch;
    const std::string root = scratch.makeFolder("mixed");
    scratch.write("mixed/1.mp3", titled("one"));
    const std::string bad = scratch.write("mixed/2.mp3", bytesOf("<html>not audio</html>"));
    scratch.write("mixed/3.mp3", titled("three"));
    ASSERT_EQ(symlink("gone.mp3", (root + "/4.mp3").c_str()), 0);
    const ToolRun run = runTool({"-r", root}, scratch.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "mp3summary: " + bad + ": not an MP3 file\n" + "mp3summary: " + root +
                           "/4.mp3: No such file or directory\n");
    EXPECT_NE(run.out.find("one"), std::string::npos);
    EXPECT_NE(run.out.find("three"), std::string::npos);
}

// A few hundred files of every kind, some of them bad, in nested folders.
std::string manyFiles(const ScratchFolder &scratch) {
    const std::string root = scratch.makeFolder("library");
    for (int index = 0; index < 320; ++index) {
        const std::string name = "library/artist" + std::to_string(index % 7) + "/track" +
                                 std::to_string(index) + ".mp3";
        Bytes bytes;
        switch (index % 5) {
            case 0: bytes = titled("Title " + std::to_string(index)); break;
            case 1: {
                Id3v1Fields fields;
                fields.title = "Trailer " + std::to_string(index);
                fields.genre = static_cast<uint8_t>(index % 200);
                bytes = mpegAudio(1 + index % 3) + id3v1(fields);
                break;
            }
            case 2:
                bytes = Id3v2Builder(4)
                            .frame("TIT2", textBody(1, "Sixteen " + std::to_string(index)))
                            .frame("TXXX", userTextBody(3, "N", std::to_string(index)))
                            .build() +
                        mpegAudio(1);
                break;
            case 3: bytes = mpegAudio(1 + index % 4); break;
            default: bytes = index % 10 == 4 ? bytesOf("not audio " + std::to_string(index))
                                             : titled(std::string(index % 13 + 1, 'x'));
        }
        scratch.write(name, bytes);
    }
    return root;
}

TEST(ParallelJobs, EightJobsGiveTheSameOutputAsOne) {
    ScratchFolder scratch;
    const std::string root = manyFiles(scratch);
    for (const std::vector<std::string> &form :
         {std::vector<std::string>{"--json"}, std::vector<std::string>{}}) {
        std::vector<std::string> one = form;
        one.insert(one.end(), {"-r", "-j", "1", root});
        std::vector<std::string> eight = form;
        eight.insert(eight.end(), {"-r", "-j8", root});
        const ToolRun serial = runTool(one, scratch.path());
        const ToolRun parallel = runTool(eight, scratch.path());
        SCOPED_TRACE(form.empty() ? "person-readable" : "json");
        EXPECT_EQ(serial.exitCode, 1);  // the files that are not audio
        EXPECT_EQ(parallel.exitCode, serial.exitCode);
        EXPECT_EQ(parallel.err, serial.err);
        EXPECT_EQ(linesOf(serial.err).size(), 32u);
        EXPECT_TRUE(parallel.out == serial.out) << "outputs differ";
        if (!form.empty()) {
            EXPECT_EQ(linesOf(serial.out).size(), 320u);
        }
    }
}

}  // namespace
