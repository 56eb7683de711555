// tool_run.cpp -- starting the tool with posix_spawn and collecting what it wrote.
#include "tool_run.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

extern char **environ;

namespace mp3e2e {

namespace {

std::string contentsOf(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> wrapperWords() {
    std::vector<std::string> words;
    const char *wrapper = std::getenv("MP3SUMMARY_TEST_WRAPPER");
    std::istringstream stream(wrapper != nullptr ? wrapper : "");
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// valgrind's own lines ("==1234== ...") are the wrapper's, not the tool's.
std::string withoutWrapperLines(const std::string &text) {
    std::string kept;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        const size_t digits = line.find_first_not_of("0123456789", 2);
        const bool wrapperLine = line.rfind("==", 0) == 0 && digits != std::string::npos &&
                                 digits > 2 && line.compare(digits, 2, "==") == 0;
        if (!wrapperLine) kept += line + (stream.eof() ? "" : "\n");
    }
    return kept;
}

}  // namespace

ToolRun runTool(const std::vector<std::string> &arguments, const std::string &scratch) {
    std::vector<std::string> words = wrapperWords();
    words.push_back(MP3SUMMARY_TOOL);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    const std::string outPath = scratch + "/.tool-stdout";
    const std::string errPath = scratch + "/.tool-stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    ToolRun run;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.err = "could not start " + words[0];
        return run;
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = contentsOf(outPath);
    run.err = withoutWrapperLines(contentsOf(errPath));
    return run;
}

std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

}  // namespace mp3e2e
