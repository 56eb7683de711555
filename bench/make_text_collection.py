#!/usr/bin/python3
"""A folder of lame-encoded files whose ID3v2.3 frames are Latin-1 with Western accents.

    make_text_collection.py CORPUS.tsv OUT_FOLDER [FILES]

Titles, artists and albums are the Windows-1252 texts of a corpus from make_corpus.py, each
file three of them, with a track number, a year and a genre, as mutagen and eyeD3 write them.
The audio is one second of lame's output, the same in every file.
"""
import os
import struct
import subprocess
import sys
import tempfile


def frame(name, body):
    return name.encode() + struct.pack(">I", len(body)) + b"\0\0" + body


def synchsafe(size):
    return bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])


def lame_audio():
    with tempfile.TemporaryDirectory() as folder:
        wav = os.path.join(folder, "tone.wav")
        mp3 = os.path.join(folder, "tone.mp3")
        rate, seconds = 44100, 1
        samples = b"".join(struct.pack("<h", (n * 37) % 2000 - 1000) for n in range(rate * seconds))
        with open(wav, "wb") as f:
            f.write(b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt " +
                    struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" +
                    struct.pack("<I", len(samples)) + samples)
        subprocess.run(["lame", "--quiet", "-b", "128", wav, mp3], check=True)
        with open(mp3, "rb") as f:
            return f.read()


def main():
    corpus, out = sys.argv[1], sys.argv[2]
    files = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    texts = []
    with open(corpus, encoding="utf-8") as f:
        for line in f:
            page, _, hexed, _ = line.rstrip("\n").split("\t")
            if page == "WINDOWS-1252":
                texts.append(bytes.fromhex(hexed))
    audio = lame_audio()
    os.makedirs(out, exist_ok=True)
    for number in range(files):
        title, artist, album = (texts[(3 * number + k) % len(texts)] for k in range(3))
        frames = (frame("TIT2", b"\0" + title) + frame("TPE1", b"\0" + artist) + frame("TALB", b"\0" + album) +
                  frame("TRCK", b"\0" + str(number % 20 + 1).encode()) + frame("TYER", b"\0" + b"1999") +
                  frame("TCON", b"\0(17)"))
        tag = b"ID3\x03\x00\x00" + synchsafe(len(frames)) + frames
        with open(os.path.join(out, f"{number:05d}.mp3"), "wb") as f:
            f.write(tag + audio)


if __name__ == "__main__":
    main()
