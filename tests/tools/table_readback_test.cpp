// table_readback_test.cpp -- what --csv writes, pandas reads back exactly: every value as
// libmp3summary gives it, commas, quotes, newlines and non-ASCII included.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "field_list.hpp"
#include "mp3summary.hpp"
#include "scratch_folder.hpp"
#include "tag_builder.hpp"
#include "tool_run.hpp"

using namespace mp3test;
using namespace mp3e2e;

namespace {

// keep_default_na=False leaves an empty cell as "" instead of NaN, and dtype=str keeps cells that
// look like numbers as written. The column names are dumped as a separate list because
// nlohmann::json sorts object keys, so the rows alone would lose their order.
const char *const kReadBack =
    "import json, sys, pandas\n"
    "frame = pandas.read_csv(sys.argv[1], keep_default_na=False, dtype=str)\n"
    "json.dump({'columns': list(frame.columns), 'rows': frame.to_dict(orient='records')}, sys.stdout)\n";

// Binary mode keeps every byte, including \r\n. A file that cannot be opened gives an empty
// string.
std::string contentsOf(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The shell returns nonzero both when the import fails and when the interpreter itself cannot be
// started, so either one counts as pandas being absent.
bool pandasAvailable() {
    const std::string command = std::string(MP3SUMMARY_PYTHON) + " -c 'import pandas' > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(TableReadBack, PandasReadsTheCsvBackExactly) {
    if (!pandasAvailable()) {
        // With CI set to "true" a missing pandas fails the test, so the check cannot drop out
        // there unnoticed; elsewhere it is skipped.
        const char *ci = std::getenv("CI");
        if (ci != nullptr && std::string(ci) == "true") FAIL() << MP3SUMMARY_PYTHON << " cannot import pandas";
        GTEST_SKIP() << MP3SUMMARY_PYTHON << " cannot import pandas (python3-pandas)";
    }
    ScratchFolder scratch;
    const std::vector<std::string> paths = {
        scratch.write("quoted.mp3",
                      Id3v2Builder(4)
                          .frame("TIT2", textBody(3, "Hello, \"World\"\nsecond line\r\nthird"))
                          .frame("TPE1", textBody(3, std::string("Zoë\0Ångström", 15)))
                          .frame("TALB", textBody(3, "\"\"starts with quotes, ends with a comma,"))
                          .frame("TCON", textBody(3, "  spaced  "))
                          .frame("TRCK", textBody(3, "007/12"))
                          .build() +
                          mpegAudio(20)),
        scratch.write("cjk 日本.mp3", Id3v2Builder(4).frame("TIT2", textBody(1, "夜の歌 🎵")).build() + mpegAudio(4)),
        scratch.write("b\xE9.mp3", mpegAudio(4) + id3v1(sampleId3v1())),
        scratch.write("text.mp3", bytesOf("not, \"an\" mp3\n")),
    };
    const std::string csv = scratch.path() + "/out.csv";
    RunSettings settings;
    settings.stdoutPath = csv;
    const ToolRun run = runTool({"--csv", paths[0], paths[1], paths[2], paths[3]}, scratch.path(), settings);
    ASSERT_EQ(run.exitCode, 1) << run.err;  // the text file is not an MP3

    const std::string script = scratch.path() + "/read_back.py";
    // The unnamed stream is destroyed at the end of this statement, so the script is flushed and
    // closed before Python opens it.
    std::ofstream(script) << kReadBack;
    const std::string json = scratch.path() + "/read_back.json";
    const std::string command = std::string(MP3SUMMARY_PYTHON) + " " + script + " " + csv + " > " + json;
    ASSERT_EQ(std::system(command.c_str()), 0) << contentsOf(csv);
    const nlohmann::json read = nlohmann::json::parse(contentsOf(json));

    const std::vector<std::string> columns = mp3summary::tableColumns({});
    EXPECT_EQ(read["columns"], nlohmann::json(columns));
    // This has to stop the test on a mismatch: `read` is const, and its operator[] does not check
    // an index past the end.
    ASSERT_EQ(read["rows"].size(), paths.size());
    for (size_t row = 0; row < paths.size(); ++row) {
        mp3s::Result result = mp3s::Result::readPath(paths[row]);
        for (const std::string &column : columns) {
            // CSV has no way to tell a missing value from an empty one, so a field without text is
            // expected to read back as "".
            const auto text = result.fieldText(column, paths[row]);
            EXPECT_EQ(read["rows"][row][column], text ? std::string(*text) : std::string())
                << paths[row] << " " << column;
        }
    }
    // The values the library gives are the ones the tags hold.
    EXPECT_EQ(read["rows"][0]["title"], "Hello, \"World\"\nsecond line\r\nthird");
    // The frame holds two values parted by a NUL: 4 bytes for "Zoë", 1 for the NUL and 10 for
    // "Ångström", hence the explicit length of 15. The table joins them with a slash.
    EXPECT_EQ(read["rows"][0]["artist"], "Zoë/Ångström");
    EXPECT_EQ(read["rows"][0]["album"], "\"\"starts with quotes, ends with a comma,");
    EXPECT_EQ(read["rows"][1]["file"], paths[1]);
    EXPECT_EQ(read["rows"][1]["title"], "夜の歌 🎵");
    EXPECT_EQ(read["rows"][0]["genre"], "  spaced  ");
    const std::string fileBytes = read["rows"][2]["fileBytes"];
    // The last 12 hex digits are the 6 bytes of the file name; the folder before them is different
    // on every run.
    EXPECT_EQ(fileBytes.substr(fileBytes.size() - 12), "62e92e6d7033");  // "b\xE9.mp3"
    // This name is not ASCII but is valid UTF-8, so the column stays empty.
    EXPECT_EQ(read["rows"][1]["fileBytes"], "");
    EXPECT_EQ(read["rows"][3]["status"], "not_mp3");
}

}  // namespace
