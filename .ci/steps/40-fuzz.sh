#!/usr/bin/env bash
# Builds the four libFuzzer targets with clang, replays the committed corpus through them, then fuzzes each for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/../.."

# Seconds of fuzzing per target; the targets run at once.
FUZZ_SECONDS=${MP3READER_FUZZ_SECONDS:-90}

if ! dpkg -s clang-14 libclang-rt-14-dev >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends clang-14 libclang-rt-14-dev
fi

BUILD=build-fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMP3READER_BUILD_FUZZERS=ON -DMP3READER_BUILD_TESTS=OFF -DMP3READER_BUILD_EXAMPLES=OFF \
  -DMP3READER_BUILD_TOOLS=OFF
# The summary target needs uchardet and nlohmann-json (.ci/packages.txt); under CI the
# configure stops when they are missing.
cmake --build "$BUILD" -j"$(nproc)" --target mp3reader_fuzz_host_protocol \
  mp3reader_fuzz_frame_handler mp3reader_fuzz_summary mp3reader_fuzz_extension_record mp3reader_fuzz_corpus

# The committed seeds are exactly what the generator writes.
cmake -DGENERATOR="$BUILD/fuzz/mp3reader_fuzz_corpus" -DOUTPUT="$BUILD/fuzz/corpus-check" \
  -DEXPECTED=fuzz/corpus -P fuzz/check_corpus.cmake

TARGETS=(host_protocol frame_handler summary extension_record)
# The summary and extension record targets read the host-protocol seeds: eight leading bytes, then a file.
declare -A CORPUS=([host_protocol]=host_protocol [frame_handler]=frame_handlers [summary]=host_protocol
                  [extension_record]=host_protocol)
declare -A MAX_LEN=([host_protocol]=8192 [frame_handler]=4096 [summary]=8192 [extension_record]=8192)

for target in "${TARGETS[@]}"; do
  echo "-- replaying fuzz/corpus/${CORPUS[$target]} through $target"
  "$BUILD/fuzz/mp3reader_fuzz_$target" "fuzz/corpus/${CORPUS[$target]}"/* > "$BUILD/replay-$target.log" 2>&1 \
    || { cat "$BUILD/replay-$target.log"; exit 1; }
  grep -c '^Executed' "$BUILD/replay-$target.log" | sed 's/^/   inputs replayed: /'
done

pids=()
for target in "${TARGETS[@]}"; do
  work="$BUILD/fuzz-work/$target"
  rm -rf "$work" "$BUILD/artifacts-$target"
  mkdir -p "$work" "$BUILD/artifacts-$target"
  # New inputs go to the work folder; the committed corpus is only read.
  "$BUILD/fuzz/mp3reader_fuzz_$target" -max_total_time="$FUZZ_SECONDS" -dict=fuzz/id3.dict \
    -max_len="${MAX_LEN[$target]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$BUILD/artifacts-$target/" "$work" "fuzz/corpus/${CORPUS[$target]}" \
    > "$BUILD/fuzz-$target.log" 2>&1 &
  pids+=($!)
done

status=0
for index in "${!TARGETS[@]}"; do
  target=${TARGETS[$index]}
  if ! wait "${pids[$index]}"; then
    status=1
    echo "-- $target found a fault:"
    tail -n 60 "$BUILD/fuzz-$target.log"
    ls "$BUILD/artifacts-$target"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$BUILD/fuzz-$target.log")
  echo "-- $target: ${runs:-?} executions in ${FUZZ_SECONDS} s"
done
exit $status
