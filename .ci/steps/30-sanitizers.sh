#!/usr/bin/env bash
# The unit tests, hostile fixtures, the fuzz corpus replays and the Python tests against the
# extension (the interpreter loading the runtime first) under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/../.."

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-sanitize -DMP3READER_SANITIZE=ON -DMP3READER_BUILD_FUZZERS=ON
cmake --build build-sanitize -j"$(nproc)"
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"
