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
                         what="bytes 0x80-0xFF of each single-byte code page as code points, 0 where undefined, and every byte's case"),
           '#include "code_page_tables.hpp"\n\nnamespace mp3s_impl {\n\n',
           "const SingleByteCodePage kSingleByteCodePages[] = {\n"]
    for name, codec in SINGLE_BYTE:
        points = upper_half(codec)
        out.append(f'    {{"{name}", {{\n')
        for row in range(0, 128, 8):
            out.append("        " + ", ".join(f"0x{p:04X}" for p in points[row:row + 8]) + ",\n")
        out.append("    }, {\n")
        cases = []
        for byte in range(256):
            char = chr(byte) if byte < 0x80 else (chr(points[byte - 0x80]) if points[byte - 0x80] else "")
            cases.append(2 if char.isupper() else 1 if char.islower() else 0)
        for row in range(0, 256, 32):
            out.append("        " + ", ".join(str(c) for c in cases[row:row + 32]) + ",\n")
        out.append("    }},\n")
    out.append("};\n\nconst size_t kSingleByteCodePageCount = sizeof kSingleByteCodePages / sizeof kSingleByteCodePages[0];\n"
               "static_assert(sizeof kSingleByteCodePages / sizeof kSingleByteCodePages[0] <= kMostSingleBytePages);\n\n"
               "}  // namespace mp3s_impl\n")
    write(folder, "code_page_tables.cpp", "".join(out))


# The Latin pages whose letters Windows-1252 shows as other letters, and which languages.
CONFUSABLE = {"cp1250": "central", "iso8859_2": "central", "cp1254": "turkish", "cp1257": "baltic"}
# A pair of bytes reads as Western when some Western language writes it this often (a share of
# its letter pairs) and at least this share as often as a confusable page's language writes
# what the same bytes are there.
LEAST_WESTERN_SHARE = 5e-6
LEAST_RATIO = 1.0


def pair_shares(language):
    counts = collections.Counter()
    for word in word_lists.training_words(language):
        if language == "fr" and "oe" in word:
            word = word.replace("oe", "œ")
        folded = " " + word.lower() + " "
        counts.update(zip(folded, folded[1:]))
    total = sum(counts.values())
    return {pair: n / total for pair, n in counts.items()}


def decoded_lower(byte, codec):
    if byte < 0x80:
        char = chr(byte)
        return char.lower() if char.isalpha() else " "
    try:
        char = bytes([byte]).decode(codec)
    except UnicodeDecodeError:
        return None
    return char.lower() if char.isalpha() else " "


def western_pairs(folder):
    """Which byte pairs read as Western words in Windows-1252 better than in a confusable page."""
    shares = {}
    for language, (_, _, _, group) in word_lists.LANGUAGES.items():
        if group == "western" or group in CONFUSABLE.values():
            shares[language] = pair_shares(language)
    groups = {language: word_lists.LANGUAGES[language][3] for language in shares}
    # A byte's class: 0 boundary, 1 symbol, 2 undefined, 3 letter.
    classes = []
    for byte in range(256):
        try:
            char = bytes([byte]).decode("cp1252")
        except UnicodeDecodeError:
            classes.append(2)
            continue
        if char.isalpha() and char not in "ªºµˆƒ":
            classes.append(3)
        elif byte >= 0x80 and not char.isspace():
            classes.append(1)
        else:
            classes.append(0)
    bits = bytearray(256 * 256 // 8)
    for first in range(256):
        for second in range(256):
            if first < 0x80 and second < 0x80:
                continue
            if 3 not in (classes[first], classes[second]) or 1 in (classes[first], classes[second]):
                continue
            pair = (decoded_lower(first, "cp1252"), decoded_lower(second, "cp1252"))
            if None in pair or pair == (" ", " "):
                continue
            western = max(shares[l].get(pair, 0) for l in shares if groups[l] == "western")
            if western < LEAST_WESTERN_SHARE:
                continue
            other = 0.0
            for codec, group in CONFUSABLE.items():
                there = (decoded_lower(first, codec), decoded_lower(second, codec))
                if None in there or there == pair:
                    continue
                other = max([other] + [shares[l].get(there, 0) for l in shares if groups[l] == group])
            if western >= LEAST_RATIO * other:
                index = first * 256 + second
                bits[index // 8] |= 1 << (index % 8)
    out = [HEADER.format(name="western_pairs.cpp",
                         what="the byte pairs that read as French, German, Spanish, Portuguese, Italian, "
                              "Catalan, Dutch, Swedish, Danish, Norwegian or Icelandic words in Windows-1252 "
                              "at least half as often as the same bytes read as Central European, Turkish or "
                              "Baltic words in their pages"),
           '#include "western_pairs.hpp"\n\nnamespace mp3s_impl {\n\n',
           "const uint8_t kWesternClassOf[256] = {\n"]
    for row in range(0, 256, 16):
        out.append("    " + ", ".join(str(c) for c in classes[row:row + 16]) + ",\n")
    out.append("};\n\n")
    out.append("const uint8_t kWesternPairBits[256 * 256 / 8] = {\n")
    for row in range(0, len(bits), 32):
        out.append("    " + ",".join(str(b) for b in bits[row:row + 32]) + ",\n")
    out.append("};\n\n}  // namespace mp3s_impl\n")
    write(folder, "western_pairs.cpp", "".join(out))
    return sum(bin(b).count("1") for b in bits)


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
    if "--pages-only" in sys.argv:
        sys.exit(0)
    common_hangul(folder)
    size = western_pairs(folder)
    print("western pairs", size)



# ---- letter statistics of the single-byte languages, and character costs of the CJK pages ----

SINGLE_BYTE_CODECS = {codec: name for name, codec in SINGLE_BYTE}
CJK = [("CP932", "cp932", "ja"), ("EUC-JP", "euc_jp", "ja"), ("CP936", "gbk", "zh-hans"),
       ("CP950", "cp950", "zh-hant"), ("CP949", "cp949", "ko")]
MOST_COST = 25  # bits; costs are letters 'A' (0) to 'Z' (25)
LATIN_GROUPS = {"western", "central", "turkish", "baltic"}
# Symbols: 0 boundary, 1 a letter of no word of the language, 2 a sign (a symbol that is not
# punctuation), 3 a byte the page leaves undefined, 4 an ASCII letter the language does not
# write; then the language's letters.
FIRST_LETTER = 5
# Bits for what the words cannot tell: a foreign letter or a letter of another script beside
# a letter, a sign beside anything, an ASCII pair the language does not write.
FOREIGN_BITS, SIGN_BITS, ASCII_BITS = 14, 10, 6
PUNCTUATION = set(" \u00a0«»‹›“”„‘’‚–—…•·¡¿'\"-,.;:!?()[]{}/&+*#%°ªº")


def letter_statistics(language):
    counts = collections.Counter()
    letters = collections.Counter()
    for word in word_lists.training_words(language):
        if language == "fr" and "oe" in word:
            word = word.replace("oe", "œ")
        folded = " " + word.lower() + " "
        letters.update(c for c in folded if c != " ")
        counts.update(zip(folded, folded[1:]))
    # Thai vowels and tone marks, Hebrew points and Arabic vowel marks are combining marks.
    alphabet = sorted(c for c, n in letters.items()
                      if n >= 20 and (c.isalpha() or unicodedata_category(c).startswith("M")))
    return alphabet, counts


def cost_letter(probability):
    import math
    return chr(ord("A") + min(MOST_COST, max(0, round(-math.log2(probability)))))


def letter_model(language, codec, alphabet, counts):
    group = word_lists.LANGUAGES[language][3]
    index = {c: FIRST_LETTER + i for i, c in enumerate(alphabet)}
    symbols = []
    for byte in range(256):
        if byte < 0x80:
            char = chr(byte)
            if char.isalpha():
                # A Latin letter beside a letter of another script is what a wrong page makes.
                symbols.append(index.get(char.lower(), 4) if group in LATIN_GROUPS else 4)
            else:
                symbols.append(0)
            continue
        try:
            char = bytes([byte]).decode(codec)
        except UnicodeDecodeError:
            symbols.append(3)
            continue
        lower = char.lower()
        if lower in index:
            symbols.append(index[lower])
        elif char.isalpha() or unicodedata_category(char).startswith("M"):
            symbols.append(1)
        elif char in PUNCTUATION or char.isspace() or char in "0123456789":
            symbols.append(0)
        else:
            symbols.append(2)
    size = FIRST_LETTER + len(alphabet)
    names = [" ", None, None, None, None] + alphabet
    fixed = lambda bits: chr(ord("A") + bits)
    rows = []
    for a in range(size):
        row = []
        total = sum(counts[(names[a], names[b])] for b in range(size) if names[b] is not None) if names[a] else 0
        for b in range(size):
            if 1 in (a, b):
                row.append(fixed(FOREIGN_BITS))
            elif 2 in (a, b):
                row.append(fixed(SIGN_BITS))
            elif 3 in (a, b) or (a == 0 and b == 0):
                row.append("A")
            elif 4 in (a, b):
                row.append(fixed(ASCII_BITS) if a in (0, 4) and b in (0, 4) else fixed(FOREIGN_BITS))
            else:
                row.append(cost_letter((counts[(names[a], names[b])] + 0.1) / (total + 0.1 * size)))
        rows.append("".join(row))
    return symbols, size, rows


def unicodedata_category(char):
    import unicodedata
    return unicodedata.category(char)


def letter_models(folder):
    out = [HEADER.format(name="letter_models.cpp",
                         what="letter pair costs of each language in each of its code pages, from its word list"),
           '#include "letter_models.hpp"\n\nnamespace mp3s_impl {\n\n']
    entries = []
    for language, (package, _, codecs, group) in word_lists.LANGUAGES.items():
        if group in ("japanese", "chinese", "korean"):
            continue
        alphabet, counts = letter_statistics(language)
        for codec in codecs:
            symbols, size, rows = letter_model(language, codec, alphabet, counts)
            name = f"k{language.capitalize()}{codec.replace('_', '').capitalize()}"
            out.append(f"// {language} ({package}) in {SINGLE_BYTE_CODECS[codec]}\n")
            out.append(f"const uint8_t {name}Symbols[256] = {{\n")
            for row in range(0, 256, 16):
                out.append("    " + ", ".join(str(s) for s in symbols[row:row + 16]) + ",\n")
            out.append("};\n")
            out.append(f"const char {name}Costs[] =\n")
            for row in rows:
                out.append(f'    "{row}"\n')
            out.append(";\n\n")
            page = [c for _, c in SINGLE_BYTE].index(codec)
            entries.append(f'    {{"{language}", {page}, {name}Symbols, {size}, {name}Costs}},\n')
    out.append("const LetterModel kLetterModels[] = {\n")
    out.extend(entries)
    out.append("};\n\nconst size_t kLetterModelCount = sizeof kLetterModels / sizeof kLetterModels[0];\n\n}  // namespace mp3s_impl\n")
    write(folder, "letter_models.cpp", "".join(out))


def cjk_costs(folder):
    import math
    out = [HEADER.format(name="cjk_costs.cpp",
                         what="the cost in bits of each two-byte character of the CJK code pages, from the "
                              "frequency of characters in Japanese, Chinese and Korean word lists"),
           '#include "cjk_costs.hpp"\n\nnamespace mp3s_impl {\n\n']
    frequencies = {}
    for _, _, language in CJK:
        if language not in frequencies:
            counter = collections.Counter()
            for word in word_lists.training_words(language):
                counter.update(word)
            frequencies[language] = counter
    entries = []
    for name, codec, language in CJK:
        counter = frequencies[language]
        cells = []
        assigned = []
        for lead in range(0x81, 0xFF):
            for trail in range(0x40, 0xFF):
                try:
                    char = bytes([lead, trail]).decode(codec)
                except UnicodeDecodeError:
                    char = None
                if char is not None and len(char) != 1:
                    char = None
                cells.append(char)
                if char is not None:
                    assigned.append(char)
        total = sum(counter[c] for c in set(assigned))
        smoothing = 0.5
        text = []
        for char in cells:
            if char is None:
                text.append(".")
            else:
                text.append(cost_letter((counter[char] + smoothing) / (total + smoothing * len(assigned))))
        variable = "k" + name.replace("-", "").capitalize() + "Costs"
        out.append(f"// {name}: lead bytes 0x81-0xFE, trail bytes 0x40-0xFE, '.' where no character is\n")
        out.append(f"const char {variable}[] =\n")
        width = 0xFF - 0x40
        for row in range(0, len(text), width):
            out.append('    "' + "".join(text[row:row + width]) + '"\n')
        out.append(";\n\n")
        entries.append(f'    {{"{name}", {variable}}},\n')
    out.append("const CjkCodePage kCjkCodePages[] = {\n")
    out.extend(entries)
    out.append("};\n\nconst size_t kCjkCodePageCount = sizeof kCjkCodePages / sizeof kCjkCodePages[0];\n\n}  // namespace mp3s_impl\n")
    write(folder, "cjk_costs.cpp", "".join(out))


if __name__ == "__main__":
    main()
    letter_models(sys.argv[1])
    cjk_costs(sys.argv[1])
