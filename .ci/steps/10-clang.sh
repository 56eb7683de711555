#!/usr/bin/env bash
# The library and tests also build warning-free with clang.
set -euo pipefail
CC=clang CXX=clang++ cmake -S . -B build-clang -DMP3READER_WERROR=ON
cmake --build build-clang -j"$(nproc)"
ctest --test-dir build-clang --output-on-failure -j"$(nproc)"
