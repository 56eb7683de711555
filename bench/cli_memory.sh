#!/usr/bin/env bash
# Peak memory (max RSS) of mp3summary at -j 1 and -j 16 on the two loads that used to grow
# without bound: 12 files whose ID3v2 tags claim about 100 MiB (sparse on disk, read under a
# raised --max-tag-size), and 111,000 small files written to a reader that sleeps.
#
# usage: bench/cli_memory.sh MP3SUMMARY [FOLDER]
#   MP3SUMMARY  the tool to measure (build/tools/mp3summary)
#   FOLDER      where to make the files (default: a new temporary folder, removed afterwards)
set -euo pipefail

tool=${1:-}
folder=${2:-}
if [ -z "$tool" ] || [ ! -x "$tool" ]; then
  sed -n '6,8p' "$0" >&2
  exit 2
fi
if [ ! -x /usr/bin/time ]; then
  echo "cli_memory.sh: needs GNU time at /usr/bin/time" >&2
  exit 2
fi
if [ -z "$folder" ]; then
  folder=$(mktemp -d)
  trap 'rm -rf "$folder"' EXIT
fi

python3 - "$folder" <<'PY'
import os, struct, sys
root = sys.argv[1]
def synchsafe(n): return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])
def frame(name, text): body = b'\0' + text; return name + struct.pack('>I', len(body)) + b'\0\0' + body
audio = b'\xff\xfb\x90\x00' + bytes(413)
os.makedirs(f'{root}/large', exist_ok=True)
for index in range(12):
    claimed = 100 * 1024 * 1024 + index
    with open(f'{root}/large/{index:02d}.mp3', 'wb') as out:
        out.write(b'ID3\3\0\0' + synchsafe(claimed) + frame(b'TIT2', b'Large %d' % index))
        out.seek(10 + claimed)  # the rest of the tag is zero padding, a hole on disk
        out.write(audio * 4)
for folder in range(111):
    os.makedirs(f'{root}/small/{folder:03d}', exist_ok=True)
    for index in range(1000):
        number = folder * 1000 + index
        frames = (frame(b'TIT2', b'Small title %d' % number) + frame(b'TPE1', b'Artist %d' % (number % 97))
                  + frame(b'TALB', b'Album %d' % (number % 13)))
        with open(f'{root}/small/{folder:03d}/{index:04d}.mp3', 'wb') as out:
            out.write(b'ID3\3\0\0' + synchsafe(len(frames)) + frames + audio)
PY

discard() { cat > /dev/null; }
# Reads 64 KiB, then sleeps 20 ms, until the end.
slow_reader() {
  python3 -c 'import sys, time
while sys.stdin.buffer.read1(65536): time.sleep(0.02)'
}

peak() {  # peak SINK COMMAND...: the max RSS of COMMAND in MiB, its stdout read by SINK
  local sink=$1 report
  shift
  report=$(mktemp)
  /usr/bin/time -o "$report" -f '%M' "$@" | "$sink" || true
  awk '{ printf "%.1f", $1 / 1024 }' "$report"
  rm -f "$report"
}

echo "| load | -j 1 (MiB) | -j 16 (MiB) |"
echo "|---|---|---|"
large1=$(peak discard "$tool" --json --max-tag-size=200000000 -j 1 "$folder"/large/*.mp3)
large16=$(peak discard "$tool" --json --max-tag-size=200000000 -j 16 "$folder"/large/*.mp3)
echo "| 12 tags of 100 MiB, --max-tag-size=200000000 | $large1 | $large16 |"
small1=$(peak slow_reader "$tool" --json -r -j 1 "$folder/small")
small16=$(peak slow_reader "$tool" --json -r -j 16 "$folder/small")
echo "| 111,000 small files, --json into a slow reader | $small1 | $small16 |"
