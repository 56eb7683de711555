#!/usr/bin/env bash
# The Dask indexer on a cluster deployed as one is deployed: a scheduler and two worker
# processes started from Debian's command line on 127.0.0.1, the indexer sent to them
# with --scheduler. One worker is killed in the middle of the run; the run must still
# index every file on disk exactly once, say once that the work moved and leave no
# asyncio noise on stderr; a rerun with --overwrite must give the same rows, an
# incremental one must read none of the files again, and read_index must read the parts
# back. Needs build/ (the README's test command).
set -euo pipefail
python=/usr/bin/python3
source_dir="$(pwd)"
library="$source_dir/build/src/summary/libmp3summary.so.1"
writer="$source_dir/build/tests/python/mp3summary_python_corpus"
for needed in "$library" "$writer"; do
  [ -e "$needed" ] || { echo "45-dask-cluster: $needed is not built" >&2; exit 1; }
done
# The workers import the module from the tree and load the library built there, and its
# compiled part, which reads their partitions, where the build made it.
export PYTHONPATH="$source_dir/python" MP3SUMMARY_LIBRARY="$library" PYTHONDONTWRITEBYTECODE=1
native=$(find "$source_dir/build/python/extension" -name '_native*.so' 2>/dev/null | head -n 1)
if [ -n "$native" ]; then
  export MP3SUMMARY_NATIVE="$native"
  echo "workers read through $(basename "$native")"
fi

if dask scheduler --version >/dev/null 2>&1; then
  scheduler_command=(dask scheduler)
  worker_command=(dask worker)
else
  scheduler_command=(dask-scheduler)
  worker_command=(dask-worker)
fi

work="$(mktemp -d)"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# 3,000 files in two folders of their own subfolders: the survey fans out on the workers.
for half in a b; do
  mkdir -p "$work/collection/$half"
  "$writer" "$work/collection/$half" 1500 > /dev/null
  rm -rf "$work/collection/$half/floor"
done

"${scheduler_command[@]}" --host 127.0.0.1 --port 0 --no-dashboard \
  --scheduler-file "$work/scheduler.json" > "$work/scheduler.log" 2>&1 &
pids+=($!)
for _ in $(seq 600); do
  [ -s "$work/scheduler.json" ] && break
  sleep 0.1
done
[ -s "$work/scheduler.json" ] || { cat "$work/scheduler.log" >&2; echo "45-dask-cluster: no scheduler" >&2; exit 1; }
for name in first second; do
  # No nanny: the process killed below is the worker itself, and nothing restarts it.
  "${worker_command[@]}" --scheduler-file "$work/scheduler.json" --host 127.0.0.1 --name "$name" \
    --nthreads 1 --no-nanny --no-dashboard --local-directory "$work/$name" \
    > "$work/$name.log" 2>&1 &
  pids+=($!)
done
first_worker=${pids[1]}
second_worker=${pids[2]}
address="$("$python" - "$work/scheduler.json" <<'EOF'
import sys
from distributed import Client
with Client(scheduler_file=sys.argv[1], timeout=60) as client:
    client.wait_for_workers(2, timeout=120)
    print(client.scheduler.address)
EOF
)"
echo "scheduler at $address with two workers"

out="$work/index"
index() {
  # A run that hangs fails the step instead of holding CI.
  timeout 600 "$python" -m mp3summary.index_dask --scheduler "$address" --partition-size 10 "$@" \
    "$work/collection" "$out"
}

index > "$work/index.log" 2>&1 &
indexer=$!
# Stops both workers as soon as a part is there (in the folder the index is written into
# beside OUT), kills one, and lets the other go on: some tasks are done then, most are not,
# however fast the machine.
parts_glob="$work/.index.writing-*/part-*.jsonl"
for _ in $(seq 12000); do
  compgen -G "$parts_glob" > /dev/null && break
  kill -0 "$indexer" 2>/dev/null || break
  sleep 0.01
done
kill -STOP "$first_worker" "$second_worker"
parts_then=$( (compgen -G "$parts_glob" || true) | wc -l)
if [ "$parts_then" -eq 0 ] || [ -e "$out/_SUCCESS" ]; then
  kill -CONT "$first_worker" "$second_worker"
  cat "$work/index.log" >&2
  echo "45-dask-cluster: the worker was not killed in the middle of the run ($parts_then parts)" >&2
  exit 1
fi
kill -KILL "$first_worker"
kill -CONT "$second_worker"
echo "killed the first worker with $parts_then parts written"
if ! wait "$indexer"; then
  cat "$work/index.log" >&2
  echo "45-dask-cluster: the run did not complete after a worker was lost" >&2
  exit 1
fi
cat "$work/index.log"
[ -e "$out/_SUCCESS" ] || { echo "45-dask-cluster: no _SUCCESS" >&2; exit 1; }
if grep -q "never retrieved" "$work/index.log"; then
  echo "45-dask-cluster: the lost worker's futures were left unretrieved" >&2
  exit 1
fi
if [ "$(grep -c "a worker was lost" "$work/index.log")" -ne 1 ]; then
  echo "45-dask-cluster: the run did not say once that the work moved" >&2
  exit 1
fi
find "$work/collection" -type f -iname '*.mp3' | sort > "$work/on-disk.txt"

# Every file once; the rerun's rows are the same rows; Dask reads them back.
"$python" - "$out" "$work/on-disk.txt" "$work/first-rows.json" <<'EOF'
import glob, json, os, sys
out, on_disk, kept = sys.argv[1:]
rows = [json.loads(line) for part in sorted(glob.glob(os.path.join(out, "part-*.jsonl")))
        for line in open(part, encoding="utf-8")]
paths = [row["path"] for row in rows]
files = open(on_disk, encoding="utf-8").read().split()
assert len(paths) == len(set(paths)), f"{len(paths) - len(set(paths))} files indexed twice"
assert sorted(paths) == files, f"{len(set(files) - set(paths))} files missing, {len(set(paths) - set(files))} extra"
assert {row["status"] for row in rows} == {"ok"}, {row["status"] for row in rows}
json.dump(sorted(rows, key=lambda row: row["path"]), open(kept, "w"))
print(f"{len(rows)} rows, each file on disk once")
EOF
if index > "$work/again.log" 2>&1; then
  echo "45-dask-cluster: a second run into a full OUT was not refused" >&2
  exit 1
fi
grep -q "not empty" "$work/again.log"
index --overwrite
index --overwrite --incremental "$out" 2>&1 | tee "$work/incremental.log"
grep -q " (0 read, 3000 carried over)" "$work/incremental.log" ||
  { echo "45-dask-cluster: the incremental run read files that did not change" >&2; exit 1; }
"$python" - "$out" "$work/first-rows.json" "$address" <<'EOF'
import glob, json, os, sys
from distributed import Client
from mp3summary.dask import dtypes, read_index
out, kept, address = sys.argv[1:]
rows = [json.loads(line) for part in sorted(glob.glob(os.path.join(out, "part-*.jsonl")))
        for line in open(part, encoding="utf-8")]
assert sorted(rows, key=lambda row: row["path"]) == json.load(open(kept)), "the rerun's rows differ"
with Client(address):
    frame = read_index(out)
    assert frame.dtypes.to_dict() == dtypes()
    back = frame.compute()
assert sorted(back["path"]) == sorted(row["path"] for row in rows)
print(f"the reruns with --overwrite and --incremental gave the same {len(rows)} rows; Dask read {len(back)} back")
EOF
echo "Dask cluster checks passed"
