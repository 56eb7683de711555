#!/usr/bin/env bash
# The legacy-text guess: its rates on the whole corpus of short texts from Debian's word lists
# (every code page, each text alone, as a file's title, artist and album, and beside ASCII
# frames), then the cost of the decision on a collection of lame-encoded files whose Latin-1
# frames hold accented Western texts: `mp3summary -j 1 --json -r` against the same with
# `--encoding CP1252` and against the C read floor (hyperfine, warm cache), and the library's
# instructions per file under callgrind.
#
# usage: bench/text_bench.sh MP3SUMMARY BUILD_BENCH_DIR CORPUS_RATES [FILES]
#   MP3SUMMARY       the tool to time (build-bench/tools/mp3summary)
#   BUILD_BENCH_DIR  the benchmarks' build folder, holding mp3reader_read_floor
#   CORPUS_RATES     mp3summary_corpus_rates (build-bench/tests/summary)
#   FILES            how many files (default 10000)
# RUNS (default 5) sets hyperfine's runs; TMPDIR where the corpus and collection go;
# BASELINE, an older mp3summary, is timed beside (e.g. one built before a change).
set -euo pipefail

tool=${1:-}
bench_dir=${2:-}
rates=${3:-}
files=${4:-10000}
runs=${RUNS:-5}
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "$tool" ] || [ -z "$bench_dir" ] || [ -z "$rates" ]; then
  sed -n '9,16p' "$0" >&2
  exit 2
fi
for program in "$tool" "$bench_dir/mp3reader_read_floor" "$rates"; do
  if [ ! -x "$program" ]; then
    echo "text_bench.sh: $program not found or not executable" >&2
    exit 2
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== rates on the whole corpus (297-300 texts a legacy page, 5,000 Western)"
/usr/bin/python3 "$here/../tests/text_corpus/make_corpus.py" "$work/corpus.tsv"
"$rates" "$work/corpus.tsv" 0.97 1.0 || true

echo "== $files files with accented Latin-1 frames"
/usr/bin/python3 "$here/make_text_collection.py" "$work/corpus.tsv" "$work/files" "$files"
commands=("$tool -j 1 --json -r $work/files" "$tool -j 1 --json -r --encoding CP1252 $work/files"
          "$bench_dir/mp3reader_read_floor $work/files")
# TagLib's loop over the files, when the benchmarks were built with TagLib.
taglib=0
if [ -x "$bench_dir/mp3reader_taglib_loop" ]; then
  commands+=("$bench_dir/mp3reader_taglib_loop $work/files")
  taglib=1
fi
if [ -n "${BASELINE:-}" ]; then
  commands+=("$BASELINE -j 1 --json -r $work/files" "$BASELINE -j 1 --json -r --encoding CP1252 $work/files")
fi
hyperfine --warmup 1 --runs "$runs" --style basic --export-json "$work/times.json" \
  --output null "${commands[@]}"
/usr/bin/python3 - "$work/times.json" "$files" "$taglib" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
files = int(sys.argv[2])
for result in results:
    times = sorted(result["times"])
    print(f"{files / result['median']:10.0f} files/s  (spread {files / times[-1]:.0f}-{files / times[0]:.0f})  "
          f"{result['command']}")
guess, forced, floor = (r["median"] for r in results[:3])
print(f"guess / --encoding CP1252: {forced / guess:.2f}x   guess / floor: {floor / guess:.2f}x")
if sys.argv[3] == "1":
    print(f"guess / TagLib loop: {results[3]['median'] / guess:.2f}x")
PY

if command -v valgrind > /dev/null; then
  echo "== library instructions per file (callgrind, 1,000 files)"
  mkdir "$work/some"
  cp "$work"/files/0[0-9][0-9][0-9].mp3 "$work/some/" 2>/dev/null || cp "$work"/files/00[0-9][0-9][0-9].mp3 "$work/some/"
  count=$(ls "$work/some" | wc -l)
  for options in "" "--encoding CP1252"; do
    # shellcheck disable=SC2086
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
      "$tool" -j 1 --json -r $options "$work/some" > /dev/null 2> "$work/valgrind.log"
    /usr/bin/python3 - "$work/callgrind.out" "$count" "${options:-guess}" <<'PY'
import re, sys
objects, counts, current, call_line = {}, {}, None, False
for line in open(sys.argv[1]):
    if line.startswith("calls="):
        call_line = True  # the next cost line is the call's inclusive cost
        continue
    match = re.match(r"ob=\((\d+)\)(?: (.*))?", line)
    if match:
        if match.group(2):
            objects[match.group(1)] = match.group(2).strip()
        current = objects.get(match.group(1))
        continue
    match = re.match(r"cob=\((\d+)\)(?: (.*))?", line)
    if match:
        if match.group(2):
            objects[match.group(1)] = match.group(2).strip()
        continue
    fields = line.split()
    if fields and fields[0][0] in "0123456789+-*" and len(fields) >= 2:
        if call_line:
            call_line = False
        elif current:
            counts[current] = counts.get(current, 0) + int(fields[1])
library = sum(n for name, n in counts.items() if "libmp3summary" in name or "libmp3reader" in name)
print(f"{library / int(sys.argv[2]):10.0f} library instructions per file ({sys.argv[3]})")
PY
  done
fi
