#!/usr/bin/env bash
# Times examples/dask_index.py on a local cluster of 4 workers against one
# `mp3summary -j 4 --json -r` over the same files (the mixed corpus written to files),
# and measures the graph that read_collection sends for 200,000 files in 10 folders.
#
# usage: bench/dask_bench.sh GENERATOR TOOL [FILES] [RUNS]
#   GENERATOR  mp3reader_bench_files (build-bench/bench/mp3reader_bench_files)
#   TOOL       mp3summary (build-bench/tools/mp3summary)
#   FILES      how many files (default 20000); RUNS of each (default 3)
# GRAPH_FILES sets the files of the graph's measure (default 200000, empty files).
# The module, the library and the compiled extension come from PYTHONPATH,
# MP3SUMMARY_LIBRARY and MP3SUMMARY_NATIVE, as for bench/python_bench.py (without the
# extension a partition is read through the library's JSON, about half as fast). The indexer's time runs from a started cluster whose workers
# have loaded the module to its _SUCCESS: the survey of the folder, the reading and the
# parts written; the tool's, from its start to its exit, its JSON written to a file.
set -euo pipefail
generator=${1:-}
tool=${2:-}
files=${3:-20000}
runs=${4:-3}
graph_files=${GRAPH_FILES:-200000}
if [ -z "$generator" ] || [ ! -x "$generator" ] || [ -z "$tool" ] || [ ! -x "$tool" ]; then
  sed -n '6,10p' "$0" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")/.." && pwd)"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$generator" "$folder" "$files" > /dev/null
rm -rf "$folder/floor"
sync  # written back before the timing, which then reads from a warm cache
cat "$folder"/files/* > /dev/null

median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

tool_times=()
dask_times=()
# Interleaved, so that the machine's load falls on both alike.
for _ in $(seq "$runs"); do
  start=$(date +%s.%N)
  "$tool" -j 4 --json -r "$folder/files" > "$folder/tool.jsonl" || [ $? -eq 1 ]
  tool_times+=("$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }')")
  said=$(/usr/bin/python3 "$here/examples/dask_index.py" "$folder/files" "$folder/out" \
    --workers 4 --overwrite 2>&1 >/dev/null)
  dask_times+=("$(sed -n 's/.* files (.*) in \([0-9.]*\) s on .*/\1/p' <<< "$said")")
done
tool_median=$(printf '%s\n' "${tool_times[@]}" | median)
dask_median=$(printf '%s\n' "${dask_times[@]}" | median)
echo "mp3summary -j 4 --json: ${tool_times[*]} s; median $tool_median s"
echo "dask_index.py, 4 workers: ${dask_times[*]} s; median $dask_median s, $(awk -v f="$files" -v s="$dask_median" 'BEGIN { printf "%.0f", f / s }') files/s"
echo "dask / tool: $(awk -v t="$tool_median" -v d="$dask_median" 'BEGIN { printf "%.3f", t / d }')x"

# The graph: names only, so empty files do; listed by the survey as workers list them.
/usr/bin/python3 - "$folder/graph" "$graph_files" <<'EOF'
import os, pickle, sys
import dask
from mp3summary.dask import read_collection
root, count = sys.argv[1], int(sys.argv[2])
folders = [os.path.join(root, f"folder{number}") for number in range(10)]
for number, folder in enumerate(folders):
    os.makedirs(folder)
    for track in range(number * count // 10, (number + 1) * count // 10):
        open(os.path.join(folder, f"{track:06d} - Artist Name - Title of the Track.mp3"), "wb").close()
with dask.config.set(scheduler="sync"):
    frame = read_collection(folders)
graph = frame.__dask_graph__()
layers = len(pickle.dumps(graph))
tasks = len(pickle.dumps(dict(graph)))
names = 66 * count  # what a graph of every name took, at 66 bytes a name
print(f"graph of {count} files in 10 folders, {frame.npartitions} partitions: {layers} bytes "
      f"pickled as layers, {tasks} bytes as tasks ({tasks / count:.3f} bytes a file)")
EOF
