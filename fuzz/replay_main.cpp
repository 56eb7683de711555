// replay_main.cpp -- runs saved fuzz inputs through a target where libFuzzer is not available.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

bool replayFile(const std::filesystem::path &path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // gives an empty vector and is still run, with size 0.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

}  // namespace

// Arguments are files or folders of files; folders are replayed in name order.
int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s INPUT_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    size_t replayed = 0;
    for (int index = 1; index < argc; ++index) {
        const std::filesystem::path argument(argv[index]);
        std::vector<std::filesystem::path> inputs;
        if (std::filesystem::is_directory(argument)) {
            // Subfolders are not entered. The iterator promises no order, so the sort is what
            // makes runs repeatable.
            for (const auto &entry : std::filesystem::directory_iterator(argument)) {
                if (entry.is_regular_file()) inputs.push_back(entry.path());
            }
            std::sort(inputs.begin(), inputs.end());
        } else {
            // A path that does not exist also lands here, and replayFile then reports it.
            inputs.push_back(argument);
        }
        for (const auto &input : inputs) {
            // The first unreadable input ends the whole run, leaving later ones untried.
            if (!replayFile(input)) return 1;
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    // Replaying nothing, as with an empty folder, counts as failure, so a wrong path cannot pass
    // for a good run.
    return replayed > 0 ? 0 : 1;
}
