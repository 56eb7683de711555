#!/usr/bin/env bash
# Exact mode's speed from the page cache: mp3summary --json --exact-duration on one file of
# MPEG-1 Layer III frames at 128 kbit/s (417 and 418 bytes: many headers per byte), in GB/s
# of audio, beside the same read without it.
#
# usage: bench/exact_duration_bench.sh MP3SUMMARY [MIB]
#   MP3SUMMARY  the tool to time (build/tools/mp3summary)
#   MIB         the file's size in MiB (default 512)
# RUNS (default 10) sets hyperfine's runs; TMPDIR where the file goes.
set -euo pipefail

tool=${1:-}
mib=${2:-512}
runs=${RUNS:-10}
if [ -z "$tool" ] || [ ! -x "$tool" ]; then
  sed -n '6,8p' "$0" >&2
  exit 2
fi
if ! command -v hyperfine > /dev/null; then
  echo "exact_duration_bench.sh: hyperfine is needed (bench/setup.sh installs it)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/long.mp3
python3 - "$file" "$mib" <<'PY'
import sys
path, mib = sys.argv[1], int(sys.argv[2])
# Padding as an encoder spreads it: 128 kbit/s at 44.1 kHz is 417.96 bytes a frame.
plain = b'\xff\xfb\x90\x64' + bytes(413)
padded = b'\xff\xfb\x92\x64' + bytes(414)
block = b''.join(padded if (index * 96) % 100 < 96 else plain for index in range(1000))
with open(path, 'wb') as out:
    for _ in range(mib * 1024 * 1024 // len(block) + 1):
        out.write(block)
PY
size=$(stat -c %s "$file")
cat "$file" > /dev/null

json=$work/hyperfine.json
hyperfine --style basic --warmup 2 --runs "$runs" --export-json "$json" \
  -n exact "$tool --json --exact-duration $file" \
  -n plain "$tool --json $file" >&2
python3 - "$json" "$size" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
size = int(sys.argv[2])
exact = results["exact"]["median"]
print(f"\n{size / 1e6:.0f} MB of audio, median of {len(results['exact']['times'])} runs:")
print(f"| mode | median s | GB/s of audio |")
print(f"| --- | ---: | ---: |")
print(f"| --exact-duration | {exact:.3f} | {size / exact / 1e9:.2f} |")
print(f"| without | {results['plain']['median']:.4f} | |")
print(f"\nTarget: exact mode at least 1 GB/s from the page cache: {size / exact / 1e9:.2f} GB/s")
PY
