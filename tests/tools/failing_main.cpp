// failing_main.cpp -- preloaded into the tool: its main thread's n-th allocation from the start of
// main (MP3FAIL_AT=n) fails, alone or with every later one (MP3FAIL_FORM=persistent).
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "failing_allocator.hpp"

namespace {

using Main = int (*)(int, char **, char **);
using StartMain = int (*)(Main, int, char **, void (*)(), void (*)(), void (*)(), void *);

Main realMain = nullptr;

// Counting starts here, past the loader's and the libraries' own start.
int armedMain(int argc, char **argv, char **envp) {
    const char *at = std::getenv("MP3FAIL_AT");
    const char *form = std::getenv("MP3FAIL_FORM");
    if (at != nullptr) {
        const bool persistent = form != nullptr && std::strcmp(form, "persistent") == 0;
        mp3fail::arm(std::strtoul(at, nullptr, 10),
                     persistent ? mp3fail::Form::Persistent : mp3fail::Form::Transient);
    }
    return realMain(argc, argv, envp);
}

}  // namespace

extern "C" int __libc_start_main(Main main, int argc, char **argv, void (*init)(), void (*fini)(),
                                 void (*loaderFini)(), void *stackEnd) {
    realMain = main;
    const auto next = reinterpret_cast<StartMain>(dlsym(RTLD_NEXT, "__libc_start_main"));
    return next(armedMain, argc, argv, init, fini, loaderFini, stackEnd);
}
