// descriptor_limit_test.cpp -- the tool under a limit of 20 descriptors: a tree of any depth is
// walked whole, and many threads read fewer files at once rather than fail any.
#include <gtest/gtest.h>
#include <unistd.h>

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

constexpr unsigned kDescriptors = 20;

RunSettings fewDescriptors() {
    RunSettings settings;
    settings.descriptors = kDescriptors;
    return settings;
}

void expectAllRead(const ToolRun &run, size_t files) {
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "") << run.err.substr(0, 300);
    const auto lines = linesOf(run.out);
    EXPECT_EQ(lines.size(), files);
    for (const std::string &line : lines) {
        EXPECT_EQ(Json::parse(line)["ok"], true) << line.substr(0, 300);
    }
}

TEST(FewDescriptors, AFolderTreeFiveThousandDeepIsWalkedWhole) {
    if (runsUnderWrapper()) GTEST_SKIP() << "no descriptor limit under a wrapper";
    ScratchFolder scratch;
    const std::string root = scratch.makeFolder("deep");
    DeepChain chain(root, 5000, 1);
    ASSERT_TRUE(chain.made());
    for (size_t level : {1u, 1000u, 2500u, 4999u, 5000u}) {
        chain.write(level, "at-" + std::to_string(level) + ".mp3", titled("level " + std::to_string(level)));
    }
    const ToolRun plain = runTool({"--json", "-r", root}, scratch.path());
    expectAllRead(plain, 5);
    // "at-..." comes before "d": every folder's file before the folder inside it.
    const std::vector<std::string> files = filesIn(plain.out);
    ASSERT_EQ(files.size(), 5u);
    EXPECT_TRUE(files.front() == root + chain.below(1) + "/at-1.mp3");
    EXPECT_TRUE(files.back() == root + chain.below(5000) + "/at-5000.mp3") << files.back().size() << " bytes";
    for (const char *jobs : {"1", "16"}) {
        SCOPED_TRACE(jobs);
        const ToolRun limited = runTool({"--json", "-r", "-j", jobs, root}, scratch.path(), fewDescriptors());
        expectAllRead(limited, 5);
        EXPECT_TRUE(limited.out == plain.out) << "not the files of the plain walk";
    }
}

// The ".." of a folder entered through a link is not the folder it was entered from: that one is
// found again by name instead.
TEST(FewDescriptors, AFolderEnteredThroughALinkIsFoundAgainByName) {
    if (runsUnderWrapper()) GTEST_SKIP() << "no descriptor limit under a wrapper";
    ScratchFolder scratch;
    const std::string elsewhere = scratch.makeFolder("elsewhere");
    DeepChain chain(elsewhere, 50, 1);
    ASSERT_TRUE(chain.made());
    chain.write(50, "bottom.mp3", titled("bottom"));
    // Deep enough in the walk that the folder holding the link is closed meanwhile.
    const std::string root = scratch.makeFolder("walked");
    const std::string holder = scratch.makeFolder("walked/x/y");
    scratch.write("walked/x/y/a.mp3", titled("a"));
    ASSERT_EQ(symlink("../../../elsewhere/d", (holder + "/link").c_str()), 0);
    scratch.write("walked/x/y/z.mp3", titled("z"));
    for (const RunSettings &settings : {RunSettings(), fewDescriptors()}) {
        SCOPED_TRACE(settings.descriptors);
        const ToolRun run = runTool({"--json", "-r", root}, scratch.path(), settings);
        expectAllRead(run, 3);
        EXPECT_EQ(filesIn(run.out), (std::vector<std::string>{holder + "/a.mp3",
                                                              holder + "/link" + chain.below(49) + "/bottom.mp3",
                                                              holder + "/z.mp3"}));
    }
}

TEST(FewDescriptors, SixteenThreadsOverThreeThousandFilesFailNone) {
    if (runsUnderWrapper()) GTEST_SKIP() << "no descriptor limit under a wrapper";
    ScratchFolder scratch;
    const std::string root = scratch.makeFolder("many");
    std::string list;
    // Ten files a folder: the files waiting to be read keep their folders open.
    for (int folder = 0; folder < 300; ++folder) {
        for (int file = 0; file < 10; ++file) {
            const std::string name = "many/f" + std::to_string(folder) + "/t" + std::to_string(file) + ".mp3";
            list += scratch.write(name, titled(name)) + "\n";
        }
    }
    const std::string listPath = scratch.write("list.txt", bytesOf(list));
    for (const std::vector<std::string> &input :
         {std::vector<std::string>{"-r", root}, std::vector<std::string>{"--files-from", listPath}}) {
        SCOPED_TRACE(input.front());
        std::vector<std::string> arguments = {"--json", "-j", "16"};
        arguments.insert(arguments.end(), input.begin(), input.end());
        const ToolRun plain = runTool(arguments, scratch.path());
        expectAllRead(plain, 3000);
        const ToolRun limited = runTool(arguments, scratch.path(), fewDescriptors());
        expectAllRead(limited, 3000);
        EXPECT_TRUE(limited.out == plain.out) << "outputs differ";
    }
}

}  // namespace
