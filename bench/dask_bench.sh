#!/usr/bin/env bash
# Times examples/dask_index.py on local clusters of 2 and 4 workers over the mixed
# corpus written to files, and prints each run's and the median seconds per size.
#
# usage: bench/dask_bench.sh GENERATOR [FILES] [RUNS]
#   GENERATOR  mp3reader_bench_files (build-bench/bench/mp3reader_bench_files)
#   FILES      how many files (default 20000); RUNS per cluster size (default 3)
# The module and the library come from PYTHONPATH and MP3SUMMARY_LIBRARY, as for
# bench/python_bench.py.
set -euo pipefail
generator=${1:-}
files=${2:-20000}
runs=${3:-3}
if [ -z "$generator" ] || [ ! -x "$generator" ]; then
  sed -n '5,9p' "$0" >&2
  exit 2
fi
example="$(cd "$(dirname "$0")/.." && pwd)/examples/dask_index.py"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$generator" "$folder" "$files"
rm -rf "$folder/floor"
sync  # written back before the timing, which then reads from a warm cache
cat "$folder"/files/* > /dev/null

for workers in 2 4; do
  times=()
  for _ in $(seq "$runs"); do
    rm -rf "$folder/out"
    said=$(/usr/bin/python3 "$example" "$folder/files" -o "$folder/out" --workers "$workers" 2>&1 >/dev/null)
    times+=("$(sed -n 's/.* files in \([0-9.]*\) s on .*/\1/p' <<< "$said")")
  done
  median=$(printf '%s\n' "${times[@]}" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  echo "$workers workers: ${times[*]} s; median $median s, $(awk -v f="$files" -v s="$median" 'BEGIN { printf "%.0f", f / s }') files/s"
done
