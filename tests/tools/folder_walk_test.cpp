// folder_walk_test.cpp -- -r over folders (endings, exclusions, link loops, depth, permissions,
// special files) and -j giving the same output as -j 1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <map>
#include <nlohmann/json.hpp>

#include "deep_chain.hpp"
#include "scratch_folder.hpp"
#include "tag_builder.hpp"
#include "tool_fixtures.hpp"
#include "tool_run.hpp"

using namespace mp3test;
using namespace mp3e2e;
using Json = nlohmann::ordered_json;

namespace {

// Builds small trees in a scratch folder, runs the tool over them and compares its exit code, its
// error text and the files it names with exact lists. The lists are ordered: a folder's entries
// come in name order, and a subfolder's files stand where the subfolder's own name falls. Most
// error texts are compared whole, so a missing, extra or reordered message fails too.
// LockedFolders prepares modes that shut another user out, and manyFiles gives the parallel test a
// mixed library to read with one job and with eight.
TEST(FolderWalk, FindsMp3FilesInAnyCaseInNameOrderAndEntersNoFolderTwice) {
    ScratchFolder scratch;
    const std::string root = scratch.makeFolder("music");
    scratch.write("music/b.mp3", titled("b"));
    scratch.write("music/A.MP3", titled("A"));
    scratch.write("music/cover.jpg", bytesOf("not read"));
    scratch.write("music/notes.mp3.txt", bytesOf("not read"));
    scratch.write("music/sub/c.Mp3", titled("c"));
    scratch.write("music/sub/deeper/d.mp3", titled("d"));
    // The name is nothing but the ending, and the expected list leaves it out although its content
    // is a valid file.
    scratch.write("music/sub/deeper/.mp3", titled("only an ending"));
    // Seen from sub, ".." is the root being walked, and "." in deeper is deeper itself. Following
    // either would list the same files again under longer paths.
    ASSERT_EQ(symlink("..", (root + "/sub/up").c_str()), 0);
    ASSERT_EQ(symlink(".", (root + "/sub/deeper/here").c_str()), 0);
    // This link lies beside the root, not in it, so the first walk does not meet it; the second
    // run starts from it.
    ASSERT_EQ(symlink(root.c_str(), (scratch.path() + "/link-to-music").c_str()), 0);

    const ToolRun run = runTool({"--json", "-r", root}, scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(filesIn(run.out), (std::vector<std::string>{root + "/A.MP3", root + "/b.mp3",
                                                          root + "/sub/c.Mp3",
                                                          root + "/sub/deeper/d.mp3"}));

    // A link to a folder is walked like the folder.
    const std::string link = scratch.path() + "/link-to-music";
    // The argument ends in a slash, yet the paths expected below have a single one, and they keep
    // the link's name rather than that of its target.
    const ToolRun viaLink = runTool({"--json", "--recursive", link + "/"}, scratch.path());
    ASSERT_EQ(viaLink.exitCode, 0) << viaLink.err;
    EXPECT_EQ(filesIn(viaLink.out).size(), 4u) << viaLink.out;
    EXPECT_EQ(filesIn(viaLink.out).front(), link + "/A.MP3");
}

// Only a link that leads out of the tree is followed, as often as it is there; one that leads
// into it or above it is passed over, and so is a folder below itself (a loop).
TEST(FolderWalk, ALinkToAFolderIsFollowedOnlyOutOfTheWalkedTree) {
    ScratchFolder scratch;
    const std::string root = scratch.makeFolder("tree");
    scratch.write("tree/c/z.mp3", titled("z"));
    scratch.write("outside/o.mp3", titled("o"));
    scratch.write("outside/deeper/p.mp3", titled("p"));
    // Each target is resolved from the folder that holds the link: "../outside" in tree is the
    // scratch folder's outside, and ".." in tree/c is tree. w.mp3 has the right ending but leads
    // to a folder inside the tree, so it is neither read as a file nor reported.
    for (const auto &[link, target] : std::vector<std::pair<std::string, std::string>>{
             {"tree/b-into-the-tree", "c"}, {"tree/c/up", ".."}, {"tree/c/top", "/"},
             {"tree/ext", "../outside"}, {"tree/ext2", "../outside"}, {"tree/w.mp3", "c"},
             {"outside/again", "."}, {"outside/back", "../tree"}, {"outside/deeper/loop", ".."}}) {
        ASSERT_EQ(symlink(target.c_str(), (scratch.path() + "/" + link).c_str()), 0) << link;
    }
    const ToolRun run = runTool({"--json", "-r", root}, scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // ext and ext2 lead to the same folder and both are walked, two files each, which with c/z.mp3
    // makes five. z.mp3 appears under c only, although b-into-the-tree comes earlier in name
    // order.
    EXPECT_EQ(filesIn(run.out), (std::vector<std::string>{root + "/c/z.mp3", root + "/ext/deeper/p.mp3",
                                                          root + "/ext/o.mp3", root + "/ext2/deeper/p.mp3",
                                                          root + "/ext2/o.mp3"}));
}

TEST(FolderWalk, BadFilesInsideAFolderAreReportedAndTheRestRead) {
    ScratchFolder scratch;
    const std::string root = scratch.makeFolder("mixed");
    scratch.write("mixed/1.mp3", titled("one"));
    const std::string bad = scratch.write("mixed/2.mp3", bytesOf("<html>not audio</html>"));
    scratch.write("mixed/3.mp3", titled("three"));
    // The link's target does not exist. Its own name has the ending, so it counts as a file to
    // read and is reported instead of being skipped.
    ASSERT_EQ(symlink("gone.mp3", (root + "/4.mp3").c_str()), 0);
    const ToolRun run = runTool({"-r", root}, scratch.path());
    // One bad file is enough for exit code 1, even though the good ones are still printed.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "mp3summary: " + bad + ": not an MP3 file\n" + "mp3summary: " + root +
                           "/4.mp3: No such file or directory\n");
    EXPECT_NE(run.out.find("one"), std::string::npos);
    EXPECT_NE(run.out.find("three"), std::string::npos);
}

TEST(FolderWalk, EndingsAndExclusionsChooseWhatIsRead) {
    ScratchFolder scratch;
    const std::string root = scratch.makeFolder("music");
    for (const char *name : {"a.mp3", "b.MP2", "c.mp1", "skip-me.mp3", "drafts/d.mp3", "keep/e.mp3"}) {
        scratch.write(std::string("music/") + name, titled(name));
    }
    // The options go between -r and the root, in both the separate and the "=" form. A given --ext
    // replaces the default ending: ".MP1" finds c.mp1 alone. In the third exclusion-free step from
    // there, "skip-*" drops a file and "drafts" a whole folder with d.mp3 in it, which leaves
    // a.mp3 and keep/e.mp3.
    const struct {
        const char *name;
        std::vector<std::string> options;
        std::vector<std::string> found;  // under root
    } cases[] = {
        {"default_mp3_only", {}, {"a.mp3", "drafts/d.mp3", "keep/e.mp3", "skip-me.mp3"}},
        {"two_endings", {"--ext", "mp3,mp2"}, {"a.mp3", "b.MP2", "drafts/d.mp3", "keep/e.mp3", "skip-me.mp3"}},
        {"dotted_ending_alone", {"--ext=.MP1"}, {"c.mp1"}},
        {"exclude_files_and_folders", {"--exclude", "skip-*", "--exclude=drafts"}, {"a.mp3", "keep/e.mp3"}},
        {"exclude_by_ending", {"--ext", "mp3,mp2", "--exclude", "*.mp3"}, {"b.MP2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"--json", "-r"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(root);
        const ToolRun run = runTool(arguments, scratch.path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> expected;
        for (const std::string &name : c.found) expected.push_back(root + "/" + name);
        EXPECT_EQ(filesIn(run.out), expected);
    }
}

TEST(FolderWalk, FilesBelowPathMaxAreFoundAndRead) {
    ScratchFolder scratch;
    const std::string root = scratch.makeFolder("deep");
    // Each level adds a slash and 200 letters, 201 bytes. Level 25 is therefore 5025 bytes below
    // the root, past Linux's PATH_MAX of 4096, while level 2 is only 402.
    DeepChain chain(root, 30);
    ASSERT_TRUE(chain.made());
    chain.write(2, "shallow.mp3", titled("shallow"));
    chain.write(25, "past-the-limit.mp3", titled("past the limit"));
    chain.write(30, "bottom.mp3", titled("bottom"));
    // Checks the premise: were the path shorter than the limit, the test would pass without
    // showing anything about long paths.
    ASSERT_GT(chain.below(25).size(), size_t(PATH_MAX));

    const ToolRun run = runTool({"--json", "-r", root}, scratch.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.substr(0, 300);
    const auto lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out.substr(0, 300);
    // In name order the folder "ddd..." comes before the files beside it.
    const std::vector<std::pair<size_t, std::string>> expected = {
        {30, "bottom.mp3"}, {25, "past-the-limit.mp3"}, {2, "shallow.mp3"}};
    for (size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(expected[index].second);
        const Json object = Json::parse(lines[index]);
        const std::string file = object["file"];
        // Compared inside EXPECT_TRUE so that a failure prints the length and the last 30 bytes,
        // not two paths of several thousand bytes.
        EXPECT_TRUE(file == root + chain.below(expected[index].first) + "/" + expected[index].second)
            << "found " << file.size() << " bytes ending in " << file.substr(file.size() - 30);
        EXPECT_EQ(object["ok"], true) << object.dump().substr(0, 200);
    }
}

// Root reads every folder; the tool is then run as nobody so that the modes count.
class LockedFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // The other user has to pass through the scratch folder to reach the music in it.
        ASSERT_EQ(chmod(scratch_.path().c_str(), 0755), 0);
        root_ = scratch_.makeFolder("music");
        scratch_.write("music/a.mp3", titled("a"));
        scratch_.write("music/listed-not-searchable/inside.mp3", titled("inside"));
        scratch_.write("music/listed-not-searchable/sub/deeper.mp3", titled("deeper"));
        scratch_.write("music/listed-not-searchable/notes.txt", bytesOf("not read"));
        scratch_.write("music/not-listed/hidden.mp3", titled("hidden"));
        scratch_.write("music/z.mp3", titled("z"));
        // The modes are set last, since files could no longer be written into these folders by an
        // ordinary owner. 0444 lets names be listed but nothing inside be opened; 0311 lets known
        // names be reached but not listed.
        ASSERT_EQ(chmod((root_ + "/listed-not-searchable").c_str(), 0444), 0);
        ASSERT_EQ(chmod((root_ + "/not-listed").c_str(), 0311), 0);
    }
    ScratchFolder scratch_;
    std::string root_;
};

TEST_F(LockedFolders, WhatCannotBeEnteredIsReportedAndTheRunFails) {
    if (unprivilegedRunUnavailable()) GTEST_SKIP() << "nobody cannot reach the built tool";
    RunSettings settings;
    settings.unprivileged = true;
    const ToolRun run = runTool({"-r", "--json", root_}, scratch_.path(), settings);
    // hidden.mp3 can only be found by listing not-listed, so a clean run that shows it means the
    // modes do not bind this user and there is nothing to test.
    if (run.exitCode == 0 && run.out.find("hidden") != std::string::npos) {
        GTEST_SKIP() << "this user enters any folder";
    }
    EXPECT_EQ(run.exitCode, 1);
    const std::string locked = root_ + "/listed-not-searchable";
    // inside.mp3 can be listed, so it fails as a file when opened, and sub fails as a folder.
    // not-listed fails as a whole, so hidden.mp3 is never named. notes.txt lacks the ending and
    // gets no message.
    EXPECT_EQ(run.err, "mp3summary: " + locked + "/inside.mp3: Permission denied\n" +
                           "mp3summary: " + locked + "/sub: cannot open the folder: Permission denied\n" +
                           "mp3summary: " + root_ + "/not-listed: cannot open the folder: Permission denied\n");
    // The JSON output names what failed as well, folders included, each at its place in name order
    // among the files that were read.
    EXPECT_EQ(filesIn(run.out), (std::vector<std::string>{root_ + "/a.mp3", locked + "/inside.mp3",
                                                          locked + "/sub", root_ + "/not-listed",
                                                          root_ + "/z.mp3"}));
}

TEST(FolderWalk, SpecialFilesWithTheEndingAreReportedOthersSkipped) {
    ScratchFolder scratch;
    const std::string root = scratch.makeFolder("odd");
    scratch.write("odd/a.mp3", titled("a"));
    // A blocking open of a FIFO for reading waits for a writer, and none comes here, so a tool
    // that opened it that way would hang.
    ASSERT_EQ(mkfifo((root + "/fifo.mp3").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((root + "/fifo.txt").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/null", (root + "/device-link.mp3").c_str()), 0);
    // /dev/zero has no end. Its link has another ending and must be skipped without a message,
    // like fifo.txt.
    ASSERT_EQ(symlink("/dev/zero", (root + "/device-link.wav").c_str()), 0);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = root + "/socket.mp3";
    // sun_path is a short fixed array. The strict comparison leaves room for the closing zero,
    // which copy does not write but the zeroed address already holds.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // Binding is what creates the socket file in the folder.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);

    for (const char *jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const ToolRun run = runTool({"-r", "-j", jobs, root}, scratch.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "mp3summary: " + root + "/device-link.mp3: not a regular file\n" +
                               "mp3summary: " + root + "/fifo.mp3: not a regular file\n" +
                               "mp3summary: " + socketPath + ": not a regular file\n");
        EXPECT_EQ(linesOf(run.out).front(), root + "/a.mp3");
    }
    close(listener);
}

// A few hundred files of every kind, some of them bad, in nested folders.
std::string manyFiles(const ScratchFolder &scratch) {
    const std::string root = scratch.makeFolder("library");
    // The remainder by 7 spreads the files over seven artist folders, and the remainder by 5 picks
    // the kind, 64 files of each.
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
            // Indexes ending in 4 are not audio: 4, 14 and so on to 314, 32 files in all. Those
            // ending in 9 get a title of 1 to 13 letters, for example ten for index 9.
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
        // The job count is joined to its option here and separate in the serial run, so both
        // spellings are used.
        std::vector<std::string> eight = form;
        eight.insert(eight.end(), {"-r", "-j8", root});
        const ToolRun serial = runTool(one, scratch.path());
        const ToolRun parallel = runTool(eight, scratch.path());
        SCOPED_TRACE(form.empty() ? "person-readable" : "json");
        EXPECT_EQ(serial.exitCode, 1);  // the files that are not audio
        EXPECT_EQ(parallel.exitCode, serial.exitCode);
        EXPECT_EQ(parallel.err, serial.err);
        // One message for each of the 32 files that manyFiles fills with plain text.
        EXPECT_EQ(linesOf(serial.err).size(), 32u);
        EXPECT_TRUE(parallel.out == serial.out) << "outputs differ";
        if (!form.empty()) {
            // Failed files have a JSON line too, so the count is the full 320. The person-readable
            // form has no fixed number of lines per file.
            EXPECT_EQ(linesOf(serial.out).size(), 320u);
        }
    }
}

}  // namespace
