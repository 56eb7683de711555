// process_end.cpp -- _exit after the flush; under LeakSanitizer its check first, as exit would run it.
#include "process_end.hpp"

#include <unistd.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define MP3SUMMARY_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define MP3SUMMARY_LEAK_CHECK 1
#endif
#endif
#ifdef MP3SUMMARY_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace mp3summary {

void endProcess(int status) {
    std::fflush(nullptr);
#ifdef MP3SUMMARY_LEAK_CHECK
    __lsan_do_leak_check();
#endif
    ::_exit(status);
}

}  // namespace mp3summary
