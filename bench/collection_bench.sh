#!/usr/bin/env bash
# Times `mp3summary --json -r` at -j 1, 2, 4 and 8 over the 10,000-file collection (5 MB sparse
# files, 35% with a 100-300 KB cover; warm cache) against the C read floor, which reads the
# ID3v2 header, the whole tag and the last 128 bytes of each file with pread on one thread.
# The collection is made in a temporary folder and removed afterwards. The everyday output
# forms are timed at -j 1 beside --json: --csv, -f/--format and --json --fields, and the bytes
# that --json writes with and without --fields are counted.
#
# usage: bench/collection_bench.sh MP3SUMMARY BUILD_BENCH_DIR [FILES]
#   MP3SUMMARY       the tool to time (build-bench/tools/mp3summary)
#   BUILD_BENCH_DIR  the benchmarks' build folder, holding mp3reader_bench_collection and
#                    mp3reader_read_floor (build-bench/bench)
#   FILES            how many files (default 10000)
# RUNS (default 10) sets hyperfine's runs per command; TMPDIR where the collection goes;
# BASELINE, an older mp3summary, is timed at -j 1 too (e.g. one built before a change).
set -euo pipefail

tool=${1:-}
bench_dir=${2:-}
files=${3:-10000}
runs=${RUNS:-10}

if [ -z "$tool" ] || [ -z "$bench_dir" ]; then
  sed -n '7,12p' "$0" >&2
  exit 2
fi
if [ ! -x "$tool" ]; then
  echo "collection_bench.sh: mp3summary not found or not executable at '$tool'" >&2
  exit 3
fi
generator=$bench_dir/mp3reader_bench_collection
floor=$bench_dir/mp3reader_read_floor
for program in "$generator" "$floor"; do
  if [ ! -x "$program" ]; then
    echo "collection_bench.sh: $program not found (build with -DMP3READER_BUILD_BENCHMARKS=ON)" >&2
    exit 2
  fi
done
if ! command -v hyperfine > /dev/null; then
  echo "collection_bench.sh: hyperfine is needed (bench/setup.sh installs it)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$work/collection
"$generator" "$folder" "$files"

csv=$work/hyperfine.csv
few_fields=file,status,title,artist,album
# A template with a filter and a padded width and a cut, as a rename plan has them.
spec_format='{artist!path} - {track:0>2} {title:.40}'
baseline=()
if [ -n "${BASELINE:-}" ]; then
  baseline=(-n baseline "$BASELINE --json -r -j 1 $folder")
fi
# Warm-up runs bring the tags and trailers into the page cache before any timing.
hyperfine --style basic --warmup 3 --runs "$runs" --export-csv "$csv" \
  -n floor "$floor $folder" \
  "${baseline[@]}" \
  -n j1 "$tool --json -r -j 1 $folder" \
  -n j2 "$tool --json -r -j 2 $folder" \
  -n j4 "$tool --json -r -j 4 $folder" \
  -n j8 "$tool --json -r -j 8 $folder" \
  -n csv "$tool --csv -r -j 1 $folder" \
  -n format "$tool -f '{artist} - {title} ({audio.duration})' -r -j 1 $folder" \
  -n json_fields "$tool --json --fields $few_fields -r -j 1 $folder" \
  -n format_spec "$tool -f '$spec_format' -r -j 1 $folder" \
  -n json_where "$tool --json --where status=ok -r -j 1 $folder" >&2
json_bytes=$("$tool" --json -r "$folder" | wc -c)
fields_bytes=$("$tool" --json --fields "$few_fields" -r "$folder" | wc -c)

stored=$(du -sk "$folder" | cut -f1)
# Columns: command,mean,stddev,median,user,system,min,max
awk -F, -v n="$files" -v cores="$(nproc)" -v load="$(cut -d' ' -f1 /proc/loadavg)" \
    -v stored="$stored" -v runs="$runs" -v json_bytes="$json_bytes" -v fields_bytes="$fields_bytes" '
  NR > 1 { median[$1] = $4 }
  END {
    printf "\nMedians of %d runs each, %d files (%.0f MB on disk), %d cores, load average %s at the end.\n\n", runs, n, stored / 1024, cores, load
    print "| command | median s | files/s | vs floor | vs -j 1 |"
    print "| --- | ---: | ---: | ---: | ---: |"
    printf "| C read floor (pread of header, tag and 4 KiB after it, last 128 bytes; one thread) | %.3f | %.0f | 1.00x | |\n", median["floor"], n / median["floor"]
    split("j1 j2 j4 j8", names, " ")
    for (i = 1; i <= 4; ++i) {
      name = names[i]
      printf "| mp3summary --json -r -j %s | %.3f | %.0f | %.2fx | %.2fx |\n", substr(name, 2), median[name], n / median[name], median["floor"] / median[name], median["j1"] / median[name]
    }
    if ("baseline" in median) {
      printf "| BASELINE --json -r -j 1 | %.3f | %.0f | %.2fx | %.2fx |\n", median["baseline"], n / median["baseline"], median["floor"] / median["baseline"], median["j1"] / median["baseline"]
      printf "\n-j 1 against BASELINE: %.1f%% slower\n", (median["j1"] / median["baseline"] - 1) * 100
    }
    print "\n| output form, -j 1 | median s | files/s | vs --json |"
    print "| --- | ---: | ---: | ---: |"
    printf "| --json | %.3f | %.0f | 1.00x |\n", median["j1"], n / median["j1"]
    printf "| --csv | %.3f | %.0f | %.2fx |\n", median["csv"], n / median["csv"], median["j1"] / median["csv"]
    printf "| -f \x27{artist} - {title} ({audio.duration})\x27 | %.3f | %.0f | %.2fx |\n", median["format"], n / median["format"], median["j1"] / median["format"]
    printf "| --json --fields file,status,title,artist,album | %.3f | %.0f | %.2fx |\n", median["json_fields"], n / median["json_fields"], median["j1"] / median["json_fields"]
    printf "| -f \x27{artist!path} - {track:0>2} {title:.40}\x27 | %.3f | %.0f | %.2fx |\n", median["format_spec"], n / median["format_spec"], median["j1"] / median["format_spec"]
    printf "| --json --where status=ok (every file shown) | %.3f | %.0f | %.2fx |\n", median["json_where"], n / median["json_where"], median["j1"] / median["json_where"]
    printf "\nBytes written: --json %d, --json --fields file,status,title,artist,album %d (%.1f%%; target at most 40%%)\n", json_bytes, fields_bytes, fields_bytes * 100 / json_bytes
    printf "Targets: --csv and --format at least as fast as --json (vs --json at least 1.00x): %.2fx, %.2fx\n", median["j1"] / median["csv"], median["j1"] / median["format"]
    printf "Targets: -f with a spec and a filter at least as fast as --json: %.2fx; --where at most 3%% over --json: %+.1f%%\n", median["j1"] / median["format_spec"], (median["json_where"] / median["j1"] - 1) * 100
    printf "\nTargets: -j 1 at least 0.7x the floor: %.2fx; -j 2 at least 1.8x -j 1: %.2fx; -j 4 at least 3x -j 1: %.2fx; -j 8 at least 5x -j 1: %.2fx (idle cores assumed; see the load above)\n", median["floor"] / median["j1"], median["j1"] / median["j2"], median["j1"] / median["j4"], median["j1"] / median["j8"]
  }' "$csv"
