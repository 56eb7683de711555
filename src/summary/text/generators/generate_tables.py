#!/usr/bin/python3
"""Writes the text folder's data-only tables from Debian's word lists and dictionaries.

    generate_tables.py OUTPUT_FOLDER

Needs the packages named in word_lists.LANGUAGES. The code pages' own byte tables come from
Python's codecs; every letter statistic comes from the word lists, one word in five kept out
for the corpora.
"""
import collections
import os
import sys

import word_lists

# The single-byte code pages that the decision chooses among: iconv's name, Python's codec.
SINGLE_BYTE = [
    ("WINDOWS-1252", "cp1252"), ("WINDOWS-1250", "cp1250"), ("ISO-8859-2", "iso8859_2"),
    ("WINDOWS-1251", "cp1251"), ("KOI8-R", "koi8_r"), ("WINDOWS-1253", "cp1253"),
    ("WINDOWS-1254", "cp1254"), ("WINDOWS-1255", "cp1255"), ("WINDOWS-1256", "cp1256"),
    ("WINDOWS-1257", "cp1257"), ("WINDOWS-874", "cp874"),
]

HEADER = "// {name} -- data only, written by generators/generate_tables.py: {what}.\n"


def upper_half(codec):
    points = []
    for byte in range(0x80, 0x100):
        try:
            points.append(ord(bytes([byte]).decode(codec)))
        except UnicodeDecodeError:
            points.append(0)
    return points


def write(folder, name, text):
    with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
        f.write(text)


def code_page_tables(folder):
    out = [HEADER.format(name="code_page_tables.cpp",
                         what="bytes 0x80-0xFF of each single-byte code page as code points, 0 where undefined"),
           '#include "code_page_tables.hpp"\n\nnamespace mp3s_impl {\n\n',
           "const SingleByteCodePage kSingleByteCodePages[] = {\n"]
    for name, codec in SINGLE_BYTE:
        points = upper_half(codec)
        out.append(f'    {{"{name}", {{\n')
        for row in range(0, 128, 8):
            out.append("        " + ", ".join(f"0x{p:04X}" for p in points[row:row + 8]) + ",\n")
        out.append("    }},\n")
    out.append("};\n\nconst size_t kSingleByteCodePageCount = sizeof kSingleByteCodePages / sizeof kSingleByteCodePages[0];\n\n}  // namespace mp3s_impl\n")
    write(folder, "code_page_tables.cpp", "".join(out))


def western_pairs(folder):
    """Which letter pairs Western words hold, as Windows-1252 bytes folded to lower case."""
    counts = collections.Counter()
    for language, (_, _, pages, group) in word_lists.LANGUAGES.items():
        if group != "western":
            continue
        for word in word_lists.training_words(language):
            # French lists write the ligature out; tags keep it (cœur, œuvre).
            if language == "fr" and "oe" in word:
                word = word.replace("oe", "œ")
            folded = " " + word.lower() + " "
            for a, b in zip(folded, folded[1:]):
                counts[(a, b)] += 1
    # A byte's class: 0 boundary, 1 symbol, 2 undefined, else 3 + its letter's index.
    # Every letter of the code page has a class; one no word holds pairs with nothing.
    letters = sorted({c.lower() for c in bytes(range(0x41, 0x100)).decode("cp1252", errors="ignore")
                      if c.isalpha() and c not in "ªºµˆƒ" and len(c.lower()) == 1 and c.lower().encode("cp1252", errors="ignore")})
    index = {c: 3 + i for i, c in enumerate(letters)}
    classes = []
    for byte in range(256):
        try:
            char = bytes([byte]).decode("cp1252")
        except UnicodeDecodeError:
            classes.append(2)
            continue
        lower = char.lower()
        if lower in index:
            classes.append(index[lower])
        elif byte >= 0x80 and not char.isspace():
            classes.append(1)
        else:
            classes.append(0)
    size = 3 + len(letters)
    seen = []
    for a in range(size):
        row = []
        for b in range(size):
            ca = " " if a == 0 else letters[a - 3] if a >= 3 else None
            cb = " " if b == 0 else letters[b - 3] if b >= 3 else None
            ok = ca is not None and cb is not None and counts[(ca, cb)] >= (1 if " " in (ca, cb) else 2)
            row.append("1" if ok else "0")
        seen.append("".join(row))
    out = [HEADER.format(name="western_pairs.cpp",
                         what="the letter pairs of French, German, Spanish, Portuguese, Italian, Catalan, Dutch, "
                              "Swedish, Danish, Norwegian and Icelandic words, in Windows-1252"),
           '#include "western_pairs.hpp"\n\nnamespace mp3s_impl {\n\n',
           "const uint8_t kWesternClassOf[256] = {\n"]
    for row in range(0, 256, 16):
        out.append("    " + ", ".join(str(c) for c in classes[row:row + 16]) + ",\n")
    out.append("};\n\n")
    out.append(f"// Row by row, kWesternClassCount by kWesternClassCount: '1' where the pair occurs.\n")
    out.append("const char kWesternPairSeen[] =\n")
    for row in seen:
        out.append(f'    "{row}"\n')
    out.append(";\n\n}  // namespace mp3s_impl\n")
    write(folder, "western_pairs.cpp", "".join(out))
    return size


def common_hangul(folder):
    """The 2,350 syllables of KS X 1001, a bit each from U+AC00 on."""
    bits = bytearray((11172 + 7) // 8)
    for offset in range(11172):
        try:
            # Python also spells the other syllables out in eight bytes of jamo; only the two
            # bytes of a syllable of the set count.
            if len(chr(0xAC00 + offset).encode("euc_kr")) != 2:
                continue
        except UnicodeEncodeError:
            continue
        bits[offset // 8] |= 1 << (offset % 8)
    out = [HEADER.format(name="common_hangul.cpp", what="the Hangul syllables of KS X 1001, bit n for U+AC00 + n"),
           '#include "common_hangul.hpp"\n\nnamespace mp3s_impl {\n\n',
           "const uint8_t kCommonHangulBits[kHangulSyllableCount / 8 + 1] = {\n"]
    for row in range(0, len(bits), 16):
        out.append("    " + ", ".join(f"0x{b:02X}" for b in bits[row:row + 16]) + ",\n")
    out.append("};\n\n}  // namespace mp3s_impl\n")
    write(folder, "common_hangul.cpp", "".join(out))


def main():
    folder = sys.argv[1]
    code_page_tables(folder)
    common_hangul(folder)
    size = western_pairs(folder)
    print("western classes", size)


if __name__ == "__main__":
    main()
