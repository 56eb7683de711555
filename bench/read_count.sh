#!/usr/bin/env bash
# Reads per file and bytes read, counted with strace: mp3summary --json on a file with both
# tags and no picture, one with a 6 KB tag (past the head with the audio after it), and one
# whose ID3v2 tag holds a 10 MB picture (ID3v2.3 and 2.4);
# for the audio's first frame, on a file of audio alone, one with only ID3v1, and one with
# 20 KB of junk between the tag and the audio (past the bytes read after the tag); and the files
# that cost more: 100 KB of junk, a 6 KB Lyrics3v2 block, bit rates that change without a header.
# Only the reads of the measured file count (strace -y names each descriptor's file).
#
# usage: bench/read_count.sh MP3SUMMARY
#   MP3SUMMARY  the tool to measure (build/tools/mp3summary)
set -euo pipefail

tool=${1:-}
if [ -z "$tool" ] || [ ! -x "$tool" ]; then
  sed -n '10,11p' "$0" >&2
  exit 2
fi
if ! command -v strace > /dev/null; then
  echo "read_count.sh: strace is needed for the count" >&2
  exit 2
fi

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

python3 - "$folder" <<'PY'
import struct, sys
root = sys.argv[1]
def synchsafe(n): return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])
def frame(version, name, body):
    size = synchsafe(len(body)) if version == 4 else struct.pack('>I', len(body))
    return name + size + b'\0\0' + body
def tag(version, frames):
    body = b''.join(frame(version, *f) for f in frames) + bytes(1024)
    return b'ID3' + bytes([version, 0, 0]) + synchsafe(len(body)) + body
audio = (b'\xff\xfb\x90\x64' + bytes(413)) * 500  # about 200 KB of MPEG audio
trailer = (b'TAG' + b'Trailer Title'.ljust(30, b'\0') + b'Trailer Artist'.ljust(30, b'\0') +
           b'Album'.ljust(30, b'\0') + b'2026' + b'comment'.ljust(28, b'\0') + b'\0\x03\x0c')
texts = [(b'TIT2', b'\0A Title'), (b'TPE1', b'\0An Artist'), (b'TALB', b'\0An Album')]
picture = (b'APIC', b'\0image/jpeg\0\x03\0' + b'\xab' * 10_000_000)
with open(f'{root}/both_tags.mp3', 'wb') as out:
    out.write(tag(3, texts) + audio + trailer)
for version in (3, 4):
    with open(f'{root}/picture_v2{version}.mp3', 'wb') as out:
        out.write(tag(version, texts[:1] + [picture] + texts[1:]) + audio + trailer)
# A tag of 6 KB without a picture: the head does not reach the audio after it, one more read.
with open(f'{root}/tag_6kb.mp3', 'wb') as out:
    out.write(tag(3, texts + [(b'COMM', b'\0eng\0' + b'c' * 5000)]) + audio + trailer)
with open(f'{root}/audio_only.mp3', 'wb') as out:
    out.write(audio)
with open(f'{root}/id3v1_only.mp3', 'wb') as out:
    out.write(audio + trailer)
with open(f'{root}/junk_after_tag.mp3', 'wb') as out:
    out.write(tag(3, texts) + bytes(20000) + audio + trailer)
# More than 64 KiB of junk: the audio is looked for further, in at most two more reads.
with open(f'{root}/long_junk.mp3', 'wb') as out:
    out.write(tag(3, texts) + bytes(100000) + audio + trailer)
# A Lyrics3v2 block larger than the tail read: one more read of the file's end.
lyrics = b'LYRICSBEGIN' + b'LYR06000' + b'l' * 6000
with open(f'{root}/lyrics3_6kb.mp3', 'wb') as out:
    out.write(tag(3, texts) + audio + lyrics + b'%06d' % len(lyrics) + b'LYRICS200' + trailer)
# Bit rates that change without a header: 64 KiB of audio are read for their average.
mixed = b''.join((b'\xff\xfb\x90\x64' + bytes(413)) if i % 3 else (b'\xff\xfb\xe0\x64' + bytes(1040))
                 for i in range(300))
with open(f'{root}/vbr_without_header.mp3', 'wb') as out:
    out.write(tag(3, texts) + mixed + trailer)
PY

echo "| file | file size | reads of the file | bytes read |"
echo "| --- | ---: | ---: | ---: |"
for name in both_tags tag_6kb picture_v23 picture_v24 audio_only id3v1_only junk_after_tag long_junk lyrics3_6kb \
    vbr_without_header; do
  file="$folder/$name.mp3"
  strace -f -y -e trace=read,pread64,readv,preadv -o "$folder/$name.trace" "$tool" --json "$file" > /dev/null
  # Lines like: pread64(3</tmp/x/both_tags.mp3>, "..."..., 8192, 0) = 8192
  counts=$(grep -F "<$file>" "$folder/$name.trace" | grep -Eo '= [0-9]+$' | awk '{ n += 1; s += $2 } END { print n + 0, s + 0 }')
  echo "| $name | $(stat -c %s "$file") | ${counts% *} | ${counts#* } |"
done
