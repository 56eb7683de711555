#!/usr/bin/env bash
# Times `mp3summary --json` with -j 1 and -j 8 over generated files on disk (warm
# cache) against the floor of reading the same tag bytes with cat, and prints the ratios.
#
# usage: bench/cli_bench.sh MP3SUMMARY GENERATOR [FILES] [FOLDER]
#   MP3SUMMARY  the tool to time (build/tools/mp3summary)
#   GENERATOR   mp3reader_bench_files (build/bench/mp3reader_bench_files)
#   FILES       how many files to generate (default 2000)
#   FOLDER      where to put them (default: a new temporary folder, removed afterwards)
# RUNS (default 10) sets hyperfine's runs per command.
set -euo pipefail

tool=${1:-}
generator=${2:-}
files=${3:-2000}
folder=${4:-}
runs=${RUNS:-10}

if [ -z "$tool" ] || [ -z "$generator" ]; then
  sed -n '5,10p' "$0" >&2
  exit 2
fi
if [ ! -x "$tool" ]; then
  echo "cli_bench.sh: mp3summary not found or not executable at '$tool':" \
       "the command-line row is not measured" >&2
  exit 3
fi
if [ ! -x "$generator" ]; then
  echo "cli_bench.sh: generator not found at '$generator' (build with -DMP3READER_BUILD_BENCHMARKS=ON)" >&2
  exit 2
fi

if [ -z "$folder" ]; then
  folder=$(mktemp -d)
  trap 'rm -rf "$folder"' EXIT
fi
if [ ! -e "$folder/files/$(printf '%05d' $((files - 1))).mp3" ]; then
  "$generator" "$folder" "$files"
fi
# Every path is named on the command line, in the same order for each command.
file_list="$folder/files/*.mp3"
floor_list="$folder/floor/*.bin"

floor_cmd="cat $floor_list > /dev/null"
j1_cmd="$tool --json -j 1 $file_list > /dev/null"
j8_cmd="$tool --json -j 8 $file_list > /dev/null"

# Prints the median wall time of each command, in seconds, one per line.
medians() {
  if command -v hyperfine > /dev/null; then
    local csv="$folder/hyperfine.csv"
    hyperfine --style basic --warmup 2 --runs "$runs" --export-csv "$csv" \
      -n floor "$floor_cmd" -n j1 "$j1_cmd" -n j8 "$j8_cmd" >&2
    # Columns: command,mean,stddev,median,user,system,min,max
    awk -F, 'NR > 1 { print $4 }' "$csv"
  else
    echo "cli_bench.sh: hyperfine not found; timing with date, $runs runs each" >&2
    local cmd
    for cmd in "$floor_cmd" "$j1_cmd" "$j8_cmd"; do
      bash -c "$cmd"  # warm-up
      for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s.%N)
        bash -c "$cmd"
        end=$(date +%s.%N)
        awk -v start="$start" -v end="$end" 'BEGIN { print end - start }'
      done | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
    done
  fi
}

mapfile -t times < <(medians)
if [ "${#times[@]}" -ne 3 ]; then
  echo "cli_bench.sh: the timing failed (did a command exit with an error?)" >&2
  exit 1
fi
floor=${times[0]} j1=${times[1]} j8=${times[2]}
cores=$(nproc)
bytes=$(cat $floor_list | wc -c)

awk -v floor="$floor" -v j1="$j1" -v j8="$j8" -v n="$files" -v cores="$cores" -v bytes="$bytes" 'BEGIN {
  printf "\nMedians of one run, %d files, %.1f MB of tag bytes, %d cores.\n\n", n, bytes / 1e6, cores
  print "| command | median s | files/s | vs floor | -j 8 / -j 1 |"
  print "| --- | ---: | ---: | ---: | ---: |"
  printf "| cat of header, tag and trailer (floor) | %.3f | %.0f | 1.00x | |\n", floor, n / floor
  printf "| mp3summary --json -j 1 | %.3f | %.0f | %.2fx | |\n", j1, n / j1, floor / j1
  printf "| mp3summary --json -j 8 | %.3f | %.0f | %.2fx | %.2fx |\n", j8, n / j8, floor / j8, j1 / j8
  printf "\nTargets: -j 1 at least 0.70x the floor: %s; -j 8 at least 5x -j 1 (8 or more cores): %s\n",
    (floor / j1 >= 0.7 ? "met" : "missed"),
    (cores < 8 ? "not applicable, fewer than 8 cores" : (j1 / j8 >= 5 ? "met" : "missed"))
}'
