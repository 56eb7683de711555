// tool_run.cpp -- starting the tool with fork and exec and collecting what it wrote.
#include "tool_run.hpp"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace mp3e2e {

namespace {

// Reads in binary mode so that bytes come back exactly as the tool wrote them. A file that cannot
// be opened gives an empty string, the same as an empty file.
std::string contentsOf(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The value is split on whitespace alone, so quotes have no effect and an argument cannot hold a
// space. Unset or empty gives no words, and the tool then runs directly.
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
        // The search starts after the first two characters: "==1234== text" gives 6, where the
        // closing "==" must stand. "==== text" gives 2, so it has no digits between the signs and
        // is kept.
        const size_t digits = line.find_first_not_of("0123456789", 2);
        const bool wrapperLine = line.rfind("==", 0) == 0 && digits != std::string::npos &&
                                 digits > 2 && line.compare(digits, 2, "==") == 0;
        // getline reaches the end of the stream only on a last line without a newline, so none is
        // added that the tool did not write.
        if (!wrapperLine) kept += line + (stream.eof() ? "" : "\n");
    }
    return kept;
}

// The copy that dup2 makes does not carry close-on-exec, so it stays open across exec.
void moveTo(int fd, int target) {
    if (fd != target) {
        dup2(fd, target);
        close(fd);
    }
}

// In the child: only async-signal-safe calls until exec.
struct Unprivileged {
    uid_t user = 65534;
    gid_t group = 65534;
};

// Looked up before fork, because getpwnam may allocate or take locks and so does not belong in the
// child. The defaults in Unprivileged stand when the system has no such entry.
Unprivileged nobodyUser() {
    Unprivileged ids;
    if (const passwd *entry = getpwnam("nobody")) {
        ids.user = entry->pw_uid;
        ids.group = entry->pw_gid;
    }
    return ids;
}

// The order matters: after setuid the process no longer has the privilege to change its groups. An
// empty supplementary list keeps root's groups from still granting access.
bool becomeUser(const Unprivileged &ids) {
    return setgroups(0, nullptr) == 0 && setgid(ids.group) == 0 && setuid(ids.user) == 0;
}

// Returns the child's pid in the parent, or -1 when fork fails; the child never returns from here.
// Whatever allocates, such as the argument words, is prepared before the fork.
pid_t spawn(const std::vector<std::string> &arguments, int in, int out, int err,
            const RunSettings &settings) {
    std::vector<std::string> words = wrapperWords();
    words.push_back(MP3SUMMARY_TOOL);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    // argv points into the strings of `words`, so `words` must not change from here until exec.
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const bool dropUser = settings.unprivileged && geteuid() == 0;
    const Unprivileged nobody = nobodyUser();
    const pid_t child = fork();
    if (child != 0) return child;
    moveTo(in, 0);
    moveTo(out, 1);
    moveTo(err, 2);
    if (settings.addressSpace != 0) {
        const rlimit limit{settings.addressSpace, settings.addressSpace};
        setrlimit(RLIMIT_AS, &limit);
    }
    // The folder is entered before the user changes, so one that only root can reach still works.
    if (!settings.workingFolder.empty() && chdir(settings.workingFolder.c_str()) != 0) _exit(126);
    if (dropUser && !becomeUser(nobody)) _exit(126);
    execvp(argv[0], argv.data());
    // _exit skips the exit handlers and stdio buffers copied from the test process, which would
    // otherwise run or be written twice.
    _exit(127);
}

// With MP3SUMMARY_TEST_JSON_LOG (a folder) set, the JSON Lines of every run are kept there, one
// file per test process, for the check of every line against the schema. Lines that show only
// some members, or another form, are left out: the schema holds the full line.
void keepJsonLines(const std::vector<std::string> &arguments, const std::string &out) {
    const char *folder = std::getenv("MP3SUMMARY_TEST_JSON_LOG");
    if (folder == nullptr || *folder == '\0' || out.empty()) return;
    bool json = false;
    for (const std::string &argument : arguments) {
        // What follows "--" is a file name, even when it looks like an option.
        if (argument == "--") break;
        if (argument == "--json") json = true;
        for (const char *other : {"--fields", "--csv", "--tsv", "--format"}) {
            // Matching the prefix also catches the joined form, such as "--fields=title".
            if (argument.rfind(other, 0) == 0) return;
        }
        if (argument == "-f") return;
    }
    if (!json) return;
    // Appending collects all runs of this process in one file, and the pid keeps test processes
    // running side by side apart.
    std::ofstream log(std::string(folder) + "/" + std::to_string(getpid()) + ".jsonl",
                      std::ios::binary | std::ios::app);
    log << out;
    if (out.back() != '\n') log << '\n';
}

// A failed fork, a failed wait and death by a signal all give -1, so a crash cannot pass for an
// exit code.
int exitCodeOf(pid_t child) {
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// The answer comes from a child that really changes user, since the change cannot be undone in the
// test process. A probe that fails to start counts as unavailable too. Without root no user is
// changed, so nothing stands in the way.
bool unprivilegedRunUnavailable() {
    if (geteuid() != 0) return false;
    const Unprivileged nobody = nobodyUser();
    const pid_t child = fork();
    if (child == 0) _exit(becomeUser(nobody) && access(MP3SUMMARY_TOOL, X_OK) == 0 ? 0 : 1);
    return exitCodeOf(child) != 0;
}

bool limitsUnavailable() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return true;
#endif
#endif
    return !wrapperWords().empty();
}

ToolRun runTool(const std::vector<std::string> &arguments, const std::string &scratch,
                const RunSettings &settings) {
    // With a stdoutPath given, `out` stays empty and nothing goes to the JSON log.
    const std::string outPath = settings.stdoutPath.empty() ? scratch + "/.tool-stdout" : settings.stdoutPath;
    const std::string errPath = scratch + "/.tool-stderr";
    // All three are opened with the test's own rights before the user changes, so the unprivileged
    // tool can write to files it could not open itself.
    const int in = open(settings.stdinPath.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ToolRun run;
    if (in < 0 || out < 0 || err < 0) {
        run.err = "could not open the tool's standard files";
        return run;
    }
    const pid_t child = spawn(arguments, in, out, err, settings);
    close(in);
    close(out);
    close(err);
    // The files are read only after this wait, when the tool has finished writing. Their names are
    // fixed, so runs at the same time need separate scratch folders.
    run.exitCode = exitCodeOf(child);
    if (settings.stdoutPath.empty()) run.out = contentsOf(outPath);
    keepJsonLines(arguments, run.out);
    run.err = withoutWrapperLines(contentsOf(errPath));
    return run;
}

// The caller passes the result to finishTool, which closes the pipe and reaps the child. When no
// pipe can be made, pid and out stay -1.
RunningTool startTool(const std::vector<std::string> &arguments, const std::string &scratch) {
    RunningTool tool;
    tool.errPath = scratch + "/.tool-stderr";
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return tool;
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int err = open(tool.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    tool.pid = spawn(arguments, in, pipeEnds[1], err, RunSettings());
    close(in);
    close(err);
    // The parent must give up its write end, or the read in finishTool would never see the end of
    // the output.
    close(pipeEnds[1]);
    tool.out = pipeEnds[0];
    tool.arguments = arguments;
    return tool;
}

ToolRun finishTool(RunningTool &tool) {
    ToolRun run;
    char block[65536];
    // The pipe is drained before the wait: a tool blocked on a full pipe would never exit. Only
    // what the test has not already read ends up in `out`.
    for (ssize_t got; (got = read(tool.out, block, sizeof block)) > 0;) run.out.append(block, size_t(got));
    close(tool.out);
    tool.out = -1;
    run.exitCode = exitCodeOf(tool.pid);
    run.err = withoutWrapperLines(contentsOf(tool.errPath));
    keepJsonLines(tool.arguments, run.out);
    return run;
}

// A final newline adds no empty line: "a\nb\n" gives two lines and an empty text none. Blank lines
// in between are kept.
std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

}  // namespace mp3e2e
