// tool_fixtures.cpp -- small files and output readers shared by the tool's end-to-end tests.
#include "tool_fixtures.hpp"

#include <nlohmann/json.hpp>

#include "tool_run.hpp"

namespace mp3e2e {

mp3test::Bytes titled(const std::string &title) {
    using namespace mp3test;
    return Id3v2Builder(3).frame("TIT2", latin1Body(title)).build() + mpegAudio(2);
}

std::vector<std::string> filesIn(const std::string &jsonLines) {
    std::vector<std::string> files;
    for (const std::string &line : linesOf(jsonLines)) {
        files.push_back(nlohmann::ordered_json::parse(line)["file"]);
    }
    return files;
}

}  // namespace mp3e2e
