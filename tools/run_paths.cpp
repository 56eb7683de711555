// run_paths.cpp -- the files a run reads, fed to the jobs and counted for the progress line.
#include "run_paths.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "control_escape.hpp"

namespace mp3summary {

namespace {

// Below this many files a progress line would only flicker.
constexpr size_t kProgressThreshold = 100;

// Standard input for "-", -1 for no list, and -1 with `opened` false when it cannot be opened.
int openList(const Options &options, bool &opened) {
    if (options.filesFrom == "-") return STDIN_FILENO;
    if (options.filesFrom.empty()) return -1;
    const int fd = ::open(options.filesFrom.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        opened = false;
        std::fprintf(stderr, "mp3summary: %s: cannot open the list: %s\n", escapeControls(options.filesFrom).c_str(),
                     std::strerror(errno));
    }
    return fd;
}

WalkRules walkRulesOf(const Options &options) {
    WalkRules rules;
    rules.endings = options.endings;
    rules.excluded = options.excluded;
    return rules;
}

bool progressShown(const Options &options) {
    return options.progress == ProgressMode::On ||
           (options.progress == ProgressMode::Automatic && isatty(STDERR_FILENO));
}

}  // namespace

RunPaths::RunPaths(const Options &options)
    : options_(options),
      listFd_(openList(options, opened_)),
      list_(listFd_, options.nulSeparated ? '\0' : '\n'),
      rules_(walkRulesOf(options)),
      source_(options.paths, listFd_ >= 0 ? &list_ : nullptr, options.recursive, rules_),
      progress_(progressShown(options), options.progress == ProgressMode::On ? 0 : kProgressThreshold) {}

void RunPaths::sayListUnread() const {
    std::fprintf(stderr, "mp3summary: %s: cannot read the list: %s\n", escapeControls(options_.filesFrom).c_str(),
                 std::strerror(list_.readError()));
}

}  // namespace mp3summary
