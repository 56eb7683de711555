#!/usr/bin/env bash
# The Dask indexer (mp3summary-index) on a local cluster of 4 workers over FILES files of
# the mixed corpus, from the page cache: RUNS interleaved pairs of a full run and an
# --incremental run over the unchanged files (each into a new folder), their times as the
# indexer reports them (from a started cluster whose workers have loaded the module to the
# index moved into place), and the parts' bytes a file against the JSON Lines that
# mp3summary.dask.json_lines writes for the same rows (every column, null where missing:
# the parts as they were written before).
#
# usage: bench/dask_index_bench.sh GENERATOR [FILES] [RUNS]
#   GENERATOR  mp3reader_bench_files (build-bench/bench/mp3reader_bench_files)
#   FILES      how many files (default 50000); RUNS of each (default 3)
# The module, the library and the compiled extension come from PYTHONPATH,
# MP3SUMMARY_LIBRARY and MP3SUMMARY_NATIVE, as for bench/python_bench.py.
set -euo pipefail
generator=${1:-}
files=${2:-50000}
runs=${3:-3}
if [ -z "$generator" ] || [ ! -x "$generator" ]; then
  sed -n '9,12p' "$0" >&2
  exit 2
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$generator" "$folder" "$files" > /dev/null
rm -rf "$folder/floor"
sync
find "$folder/files" -type f -exec cat {} + > /dev/null

median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
seconds() {
  sed -n 's/.* files (.*) in \([0-9.]*\) s on .*/\1/p' <<< "$1"
}

full_times=()
incremental_times=()
for run in $(seq "$runs"); do
  said=$(/usr/bin/python3 -m mp3summary.index_dask "$folder/files" "$folder/full-$run" --workers 4 2>&1 >/dev/null)
  full_times+=("$(seconds "$said")")
  said=$(/usr/bin/python3 -m mp3summary.index_dask "$folder/files" "$folder/incremental-$run" --workers 4 \
    --incremental "$folder/full-$run" 2>&1 >/dev/null)
  grep -q "(0 read, $files carried over)" <<< "$said" || { echo "the incremental run read files: $said" >&2; exit 1; }
  incremental_times+=("$(seconds "$said")")
done
full_median=$(printf '%s\n' "${full_times[@]}" | median)
incremental_median=$(printf '%s\n' "${incremental_times[@]}" | median)
echo "full run, 4 workers: ${full_times[*]} s; median $full_median s"
echo "incremental run over $files unchanged files: ${incremental_times[*]} s; median $incremental_median s"
echo "full / incremental: $(awk -v f="$full_median" -v i="$incremental_median" 'BEGIN { printf "%.2f", f / i }')x"

/usr/bin/python3 - "$folder/full-1" "$files" <<'EOF'
import glob, os, sys
import dask
from mp3summary.dask import json_lines, read_index
out, count = sys.argv[1], int(sys.argv[2])
parts = sum(os.path.getsize(name) for name in glob.glob(os.path.join(out, "part-*.jsonl")))
with dask.config.set(scheduler="sync"):
    frame = read_index(out).compute()
# As before: every column but the two new ones, null where missing.
before = len(json_lines(frame.drop(columns=["size", "mtime_ns"])))
print(f"parts: {parts / count:.1f} bytes a file; with nulls and without size and mtime_ns: "
      f"{before / count:.1f} bytes a file; {parts / before:.3f} of it")
EOF
