#!/usr/bin/env bash
# Counts, with callgrind, the instructions of the reader's own code per file: the self
# cost of code inside libmp3reader.so, summed by object from callgrind's raw output, so
# that libc (memcpy, memset) and the host's callbacks are left out. Instruction counts do
# not move with the machine's load, so they can be checked against a committed figure.
#
# usage: bench/instruction_budget.sh PROFILER [BUDGET_FILE]
#   PROFILER     mp3reader_bench_profile (build-bench/bench/mp3reader_bench_profile)
#   BUDGET_FILE  committed figures, one "CORPUS INSTRUCTIONS" a line (bench/instruction_budget.txt);
#                with it, exits 1 when a corpus costs more than 10% over its figure
set -euo pipefail

profiler=${1:-}
budget_file=${2:-}
passes_low=1
passes_high=3
files_per_pass=200  # the profiler's mixed and text-only corpora
tolerance_percent=10

if [ -z "$profiler" ]; then
  sed -n '7,10p' "$0" >&2
  exit 2
fi
if [ ! -x "$profiler" ]; then
  echo "instruction_budget.sh: profiler not found at '$profiler' (build with -DMP3READER_BUILD_BENCHMARKS=ON)" >&2
  exit 2
fi
if ! command -v valgrind > /dev/null; then
  echo "instruction_budget.sh: valgrind is needed for the count" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Self instructions of the objects whose name matches libmp3reader.so. Names are
# compressed: "ob=(3) /path" defines id 3 (also inside cob= lines), "ob=(3)" reuses it.
# The cost line after "calls=" is the callee's inclusive cost, not self cost.
library_self() {
  awk '
    /^c?ob=\(/ {
      id = $0; sub(/^c?ob=\(/, "", id); sub(/\).*/, "", id)
      rest = $0; sub(/^c?ob=\([0-9]+\) ?/, "", rest)
      if (rest != "") name[id] = rest
      if ($0 ~ /^ob=/) current = id
      next
    }
    /^calls=/ { skip = 1; next }
    /^[0-9+*-]/ {
      if (skip) { skip = 0; next }
      self[current] += $2
      next
    }
    { skip = 0 }
    END {
      total = 0
      for (id in self) if (name[id] ~ /libmp3reader\.so/) total += self[id]
      printf "%.0f\n", total
    }' "$1"
}

count() {  # corpus passes -> library self instructions
  local out="$work/callgrind.$1.$2"
  valgrind --tool=callgrind --callgrind-out-file="$out" "$profiler" reader "$1" "$2" \
    > /dev/null 2> "$work/valgrind.log" || { cat "$work/valgrind.log" >&2; exit 1; }
  library_self "$out"
}

status=0
echo "| corpus | library instructions per file | committed figure | limit (+${tolerance_percent}%) | |"
echo "| --- | ---: | ---: | ---: | --- |"
for corpus in text-only mixed; do
  low=$(count "$corpus" "$passes_low")
  high=$(count "$corpus" "$passes_high")
  # The difference of two runs leaves out what happens once per process (loading, binding).
  per_file=$(( (high - low) / ((passes_high - passes_low) * files_per_pass) ))
  figure="" limit="" verdict=""
  if [ -n "$budget_file" ]; then
    figure=$(awk -v corpus="$corpus" '$1 == corpus { print $2 }' "$budget_file")
    if [ -z "$figure" ]; then
      echo "instruction_budget.sh: no figure for $corpus in $budget_file" >&2
      exit 2
    fi
    limit=$(( figure + figure * tolerance_percent / 100 ))
    if [ "$per_file" -gt "$limit" ]; then verdict="over the limit"; status=1; else verdict="within"; fi
  fi
  echo "| $corpus | $per_file | $figure | $limit | $verdict |"
done
exit "$status"
