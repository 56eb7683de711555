#!/usr/bin/env bash
# Times the collection index (mp3summary --index / --from-index) against its yardsticks, on the
# benchmark collection (5 MB sparse files, 35% with a 100-300 KB cover; warm cache):
#   unchanged    re-index of an unchanged collection of FILES files, against
#                find PATH -type f -printf '%s %T@\n' over the same tree (target: within 2x)
#   first        first index of 10,000 files (FILES when fewer), against the sqlite3 shell loading the same
#                database from its .dump (target: at least 0.8x its speed)
#   from_index   --from-index DB --csv over FILES rows, against --csv -r reading the files at
#                the default -j (target: at least 3x faster)
#   size         the database's bytes against the --json lines' (target: at most 2.5x)
# Each time is the median of RUNS runs; each ratio is taken run by run, the two commands run in
# turn (A B A B ...), and its median given with its spread. The collections are made in a
# temporary folder (TMPDIR) and removed afterwards.
#
# usage: bench/index_bench.sh MP3SUMMARY BUILD_BENCH_DIR [FILES]
#   MP3SUMMARY       the tool to time (build-bench/tools/mp3summary)
#   BUILD_BENCH_DIR  the benchmarks' build folder, holding mp3reader_bench_collection
#   FILES            files of the large collection (default 100000)
# RUNS (default 3) sets the runs per command.
set -euo pipefail

tool=${1:-}
bench_dir=${2:-}
files=${3:-100000}
runs=${RUNS:-3}

if [ -z "$tool" ] || [ -z "$bench_dir" ]; then
  sed -n "15,19p" "$0" >&2
  exit 2
fi
generator=$bench_dir/mp3reader_bench_collection
for program in "$tool" "$generator"; do
  if [ ! -x "$program" ]; then
    echo "index_bench.sh: $program not found (build with -DMP3READER_BUILD_BENCHMARKS=ON)" >&2
    exit 2
  fi
done
if ! command -v sqlite3 > /dev/null; then
  echo "index_bench.sh: the sqlite3 shell is needed (Debian's sqlite3)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
large=$work/large
small=$work/small
"$generator" "$large" "$files" > /dev/null
first_files=$(( files < 10000 ? files : 10000 ))
"$generator" "$small" "$first_files" > /dev/null

# The seconds one run of the shell command "$1" takes, its output thrown away.
seconds() {
  local start end
  start=$(date +%s%N)
  bash -c "$1" > /dev/null 2>&1
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 ))" | awk '{ printf "%.4f\n", $1 / 1e6 }'
}

median() { sort -g | awk '{ value[NR] = $1 } END { print (NR % 2) ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2 }'; }

# compare NAME A B: RUNS pairs, A then B; prints A's and B's medians and A/B's median, min, max.
compare() {
  local name=$1 a=$2 b=$3 times_a=() times_b=() ratios=()
  bash -c "$a" > /dev/null 2>&1 || true
  bash -c "$b" > /dev/null 2>&1 || true
  for _ in $(seq "$runs"); do
    local ta tb
    ta=$(seconds "$a")
    tb=$(seconds "$b")
    times_a+=("$ta")
    times_b+=("$tb")
    ratios+=("$(awk -v a="$ta" -v b="$tb" 'BEGIN { printf "%.3f\n", a / b }')")
  done
  printf '%s %s %s %s %s %s\n' "$name" \
    "$(printf '%s\n' "${times_a[@]}" | median)" "$(printf '%s\n' "${times_b[@]}" | median)" \
    "$(printf '%s\n' "${ratios[@]}" | median)" \
    "$(printf '%s\n' "${ratios[@]}" | sort -g | head -1)" "$(printf '%s\n' "${ratios[@]}" | sort -g | tail -1)"
}

db=$work/large.db
"$tool" --no-progress --index "$db" -r "$large" 2> /dev/null
first_db=$work/first.db
"$tool" --no-progress --index "$first_db" -r "$small" 2> /dev/null
sqlite3 "$first_db" .dump > "$work/first.sql"

results=$work/results
{
  compare unchanged "$tool --no-progress --index $db -r $large" "find $large -type f -printf '%s %T@\n'"
  compare first "rm -f $work/again.db*; $tool --no-progress --index $work/again.db -r $small" \
                "rm -f $work/loaded.db; sqlite3 $work/loaded.db < $work/first.sql"
  compare from_index "$tool --from-index $db --csv $large" "$tool --no-progress --csv -r $large"
} > "$results"
json_bytes=$("$tool" --no-progress --json -r "$large" | wc -c)
db_bytes=$(stat -c %s "$db")

awk -v files="$files" -v first_files="$first_files" -v runs="$runs" -v cores="$(nproc)" -v load="$(cut -d' ' -f1 /proc/loadavg)" \
    -v json_bytes="$json_bytes" -v db_bytes="$db_bytes" '
  { a[$1] = $2; b[$1] = $3; ratio[$1] = $4; low[$1] = $5; high[$1] = $6 }
  END {
    printf "\nMedians of %d runs, %d files (%d for the first index), %d cores, load average %s at the end.\n\n", runs, files, first_files, cores, load
    print "| measure | mp3summary s | yardstick s | ratio (median, min-max) | target |"
    print "| --- | ---: | ---: | ---: | --- |"
    printf "| re-index, unchanged, vs find -printf | %.3f | %.3f | %.2fx (%.2f-%.2f) | <= 2x |\n", a["unchanged"], b["unchanged"], ratio["unchanged"], low["unchanged"], high["unchanged"]
    printf "| first index vs sqlite3 loading its .dump (speed) | %.3f | %.3f | %.2fx (%.2f-%.2f) | >= 0.8x |\n", a["first"], b["first"], 1 / ratio["first"], 1 / high["first"], 1 / low["first"]
    printf "| --from-index --csv vs --csv -r (speed-up) | %.3f | %.3f | %.2fx (%.2f-%.2f) | >= 3x |\n", a["from_index"], b["from_index"], 1 / ratio["from_index"], 1 / high["from_index"], 1 / low["from_index"]
    printf "| database vs JSON Lines (bytes) | %d | %d | %.2fx | <= 2.5x |\n", db_bytes, json_bytes, db_bytes / json_bytes
  }' "$results"
