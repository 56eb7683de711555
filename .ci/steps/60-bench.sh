#!/usr/bin/env bash
# The benchmarks build against the peers and run a few iterations; the command-line
# timing runs on a handful of files when the tool is built. A smoke run, not a measurement,
# except for the instruction count, which is checked against its committed figure.
set -euo pipefail
bash bench/setup.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DMP3READER_BUILD_BENCHMARKS=ON -DMP3READER_BUILD_TESTS=OFF -DMP3READER_BUILD_EXAMPLES=OFF
cmake --build build-bench -j"$(nproc)"

# With the peers installed, every comparison must be in the binary.
listed=$(build-bench/bench/mp3reader_bench --benchmark_list_tests=true)
for name in mixed/floor mixed/mp3reader mixed/mp3reader-arena text-only/mp3reader-arena \
            mixed/taglib mixed/libid3tag text-only/taglib \
            text-only/libid3tag scaling/mp3reader/100000; do
  grep -qx "$name" <<< "$listed" || { echo "60-bench: $name is not built" >&2; exit 1; }
done

# The library's own instructions per file, against the committed figures.
if ! command -v valgrind >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends valgrind
fi
bash bench/instruction_budget.sh build-bench/bench/mp3reader_bench_profile bench/instruction_budget.txt

build-bench/bench/mp3reader_bench --benchmark_min_time=0.01 --benchmark_repetitions=2 \
  --benchmark_color=false --table=build-bench/bench-table.md
if grep -q LEAK build-bench/bench-table.md; then
  echo "60-bench: the counting host saw blocks left after a context was freed" >&2
  exit 1
fi

if [ -x build-bench/tools/mp3summary ]; then
  if ! command -v strace >/dev/null 2>&1; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends strace
  fi
  bash bench/read_count.sh build-bench/tools/mp3summary
  RUNS=2 bash bench/cli_bench.sh build-bench/tools/mp3summary \
    build-bench/bench/mp3reader_bench_files 100
  RUNS=2 bash bench/collection_bench.sh build-bench/tools/mp3summary build-bench/bench 200
  RUNS=2 bash bench/index_bench.sh build-bench/tools/mp3summary build-bench/bench 200
else
  echo "60-bench: build-bench/tools/mp3summary is not built yet; the command-line timing is skipped"
fi

# The Python row and the Dask example's timing, on a few files.
if [ -e build-bench/src/summary/libmp3summary.so.1 ]; then
  export PYTHONPATH="$PWD/python" MP3SUMMARY_LIBRARY="$PWD/build-bench/src/summary/libmp3summary.so.1"
  # The compiled extension too, when the build made it.
  native=$(ls build-bench/python/extension/_native*.so 2>/dev/null | head -n 1 || true)
  if [ -n "$native" ]; then
    export MP3SUMMARY_NATIVE="$PWD/$native"
  fi
  /usr/bin/python3 bench/python_bench.py build-bench/bench/mp3reader_bench_files --files 50 --runs 1
  GRAPH_FILES=2000 bash bench/dask_bench.sh build-bench/bench/mp3reader_bench_files \
    build-bench/tools/mp3summary 200 1
  /usr/bin/python3 bench/iter_read_bench.py build-bench/bench/mp3reader_bench_files --files 200 --runs 1
  bash bench/dask_index_bench.sh build-bench/bench/mp3reader_bench_files 200 1
else
  echo "60-bench: libmp3summary is not built; the Python timing is skipped"
fi
