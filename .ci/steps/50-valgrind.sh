#!/usr/bin/env bash
# The command-line tool's end-to-end tests (label e2e) under valgrind, which must see no error and no leak.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v valgrind >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends valgrind
fi

BUILD=build-valgrind
# Under valgrind a test runs many times slower than its timeout allows for.
cmake -S . -B "$BUILD" -DMP3READER_TEST_TIMEOUT=1200
cmake --build "$BUILD" -j"$(nproc)"

# The e2e tests run the tool through this wrapper when it is set.
export MP3SUMMARY_TEST_WRAPPER="valgrind --quiet --suppressions=$(pwd)/.ci/valgrind.supp --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes"

# The example host goes through the same protocol; it runs under valgrind in any case.
shopt -s nullglob
samples=("$BUILD"/samples/*.mp3)
for sample in "${samples[@]}"; do
  # shellcheck disable=SC2086
  $MP3SUMMARY_TEST_WRAPPER "$BUILD/examples/mp3reader_example_host" "$sample" > /dev/null
done
if [ "${#samples[@]}" -eq 0 ]; then
  echo "-- no sample in $BUILD/samples: the example host ran on nothing" >&2
  exit 1
fi
echo "-- example host clean under valgrind on ${#samples[@]} samples"

count=$(ctest --test-dir "$BUILD" -N -L e2e | sed -n 's/^Total Tests: *//p')
if [ "${count:-0}" -eq 0 ]; then
  echo "-- no test carries the label e2e: nothing would run under valgrind" >&2
  exit 1
fi
ctest --test-dir "$BUILD" -L e2e --output-on-failure -j"$(nproc)"
