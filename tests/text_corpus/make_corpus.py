#!/usr/bin/python3
"""Short tag-like texts from Debian's word lists, each written in its legacy code page.

    make_corpus.py [--per-page N] [--western N] [--seed S] OUT.tsv

One line a text: the code page (iconv's name), the language, the legacy bytes in hex, and the
text in UTF-8. Words come from the one-in-five share that the tables were not built from.
Exits 77 when a word list is missing, for the test to be skipped rather than failed.
"""
import argparse
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "src", "summary", "text", "generators"))
import word_lists  # noqa: E402

ICONV_NAMES = {"cp1252": "WINDOWS-1252", "cp1250": "WINDOWS-1250", "iso8859_2": "ISO-8859-2",
               "cp1251": "WINDOWS-1251", "koi8_r": "KOI8-R", "cp1253": "WINDOWS-1253",
               "cp1254": "WINDOWS-1254", "cp1255": "WINDOWS-1255", "cp1256": "WINDOWS-1256",
               "cp1257": "WINDOWS-1257", "cp874": "WINDOWS-874", "cp932": "CP932", "gbk": "CP936",
               "cp950": "CP950", "cp949": "CP949"}
WORD_COUNTS = [1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 6]
UNSPACED = {"ja", "zh-hans", "zh-hant", "th"}


def shaped(words, language, rng):
    if language in UNSPACED:
        text = "".join(words) if rng.random() < 0.7 else " ".join(words)
    else:
        text = " ".join(words)
    roll = rng.random()
    if roll < 0.55:
        return " ".join(w[:1].upper() + w[1:] for w in text.split(" "))
    if roll < 0.65:
        return text.upper()
    return text


def texts_for(language, code_page, count, rng):
    words = word_lists.test_words(language)
    out = []
    tries = 0
    while len(out) < count and tries < count * 50:
        tries += 1
        text = shaped([rng.choice(words) for _ in range(rng.choice(WORD_COUNTS))], language, rng)
        if text.isascii():
            continue
        try:
            legacy = text.encode(code_page)
        except UnicodeEncodeError:
            continue
        out.append((legacy, text))
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--per-page", type=int, default=300, help="texts of each legacy code page")
    parser.add_argument("--western", type=int, default=5000, help="texts of the Western languages")
    parser.add_argument("--seed", type=int, default=27)
    parser.add_argument("out")
    args = parser.parse_args()
    missing = [path for _, path, _, _ in word_lists.LANGUAGES.values() if not os.path.exists(path)]
    if missing:
        print("missing word lists:", " ".join(missing), file=sys.stderr)
        sys.exit(77)
    rng = random.Random(args.seed)
    by_page = {}
    for language, (_, _, pages, group) in word_lists.LANGUAGES.items():
        for page in pages:
            by_page.setdefault(page, []).append(language)
    lines = []
    for page, languages in by_page.items():
        total = args.western if page == "cp1252" else args.per_page
        for number, language in enumerate(languages):
            share = total // len(languages) + (1 if number < total % len(languages) else 0)
            for legacy, text in texts_for(language, page, share, rng):
                lines.append(f"{ICONV_NAMES[page]}\t{language}\t{legacy.hex()}\t{text}\n")
    with open(args.out, "w", encoding="utf-8") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
