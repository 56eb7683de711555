"""Debian's word lists and hunspell dictionaries, one language at a time.

Shared by the table generators and the corpus builder: each language names the Debian package
that holds its words, the file, and the legacy code pages its texts were written in.
"""
import os
import re
import unicodedata
import zlib

DICT = "/usr/share/dict"
HUNSPELL = "/usr/share/hunspell"

# code: (package, path, code pages, group); the first code page is the one its taggers used most.
LANGUAGES = {
    "fr": ("wfrench", f"{DICT}/french", ["cp1252"], "western"),
    "de": ("wngerman", f"{DICT}/ngerman", ["cp1252"], "western"),
    "es": ("wspanish", f"{DICT}/spanish", ["cp1252"], "western"),
    "pt": ("wportuguese", f"{DICT}/portuguese", ["cp1252"], "western"),
    "it": ("witalian", f"{DICT}/italian", ["cp1252"], "western"),
    "ca": ("wcatalan", f"{DICT}/catalan", ["cp1252"], "western"),
    "nl": ("wdutch", f"{DICT}/dutch", ["cp1252"], "western"),
    "sv": ("wswedish", f"{DICT}/swedish", ["cp1252"], "western"),
    "da": ("wdanish", f"{DICT}/danish", ["cp1252"], "western"),
    "nb": ("wnorwegian", f"{DICT}/bokmaal", ["cp1252"], "western"),
    "is": ("hunspell-is", f"{HUNSPELL}/is_IS.dic", ["cp1252"], "western"),
    "pl": ("wpolish", f"{DICT}/polish", ["cp1250", "iso8859_2"], "central"),
    "cs": ("hunspell-cs", f"{HUNSPELL}/cs_CZ.dic", ["cp1250", "iso8859_2"], "central"),
    "sk": ("hunspell-sk", f"{HUNSPELL}/sk_SK.dic", ["cp1250", "iso8859_2"], "central"),
    "hu": ("hunspell-hu", f"{HUNSPELL}/hu_HU.dic", ["cp1250", "iso8859_2"], "central"),
    "hr": ("hunspell-hr", f"{HUNSPELL}/hr_HR.dic", ["cp1250", "iso8859_2"], "central"),
    "sl": ("hunspell-sl", f"{HUNSPELL}/sl_SI.dic", ["cp1250", "iso8859_2"], "central"),
    "ro": ("hunspell-ro", f"{HUNSPELL}/ro_RO.dic", ["cp1250", "iso8859_2"], "central"),
    "ru": ("hunspell-ru", f"{HUNSPELL}/ru_RU.dic", ["cp1251", "koi8_r"], "cyrillic"),
    "uk": ("wukrainian", f"{DICT}/ukrainian", ["cp1251"], "cyrillic"),
    "bg": ("wbulgarian", f"{DICT}/bulgarian", ["cp1251"], "cyrillic"),
    "el": ("hunspell-el", f"{HUNSPELL}/el_GR.dic", ["cp1253"], "greek"),
    "tr": ("hunspell-tr", f"{HUNSPELL}/tr_TR.dic", ["cp1254"], "turkish"),
    "lt": ("hunspell-lt", f"{HUNSPELL}/lt_LT.dic", ["cp1257"], "baltic"),
    "lv": ("hunspell-lv", f"{HUNSPELL}/lv_LV.dic", ["cp1257"], "baltic"),
    "et": ("myspell-et", f"{HUNSPELL}/et_EE.dic", ["cp1257"], "baltic"),
    "he": ("hunspell-he", f"{HUNSPELL}/he_IL.dic", ["cp1255"], "hebrew"),
    "ar": ("hunspell-ar", f"{HUNSPELL}/ar.dic", ["cp1256"], "arabic"),
    "th": ("hunspell-th", f"{HUNSPELL}/th_TH.dic", ["cp874"], "thai"),
    "ja": ("skkdic", "/usr/share/skk/SKK-JISYO.L", ["cp932"], "japanese"),
    "zh-hans": ("rime-data-pinyin-simp", "/usr/share/rime-data/pinyin_simp.dict.yaml", ["gbk"], "chinese"),
    "zh-hant": ("rime-data-luna-pinyin", "/usr/share/rime-data/luna_pinyin.dict.yaml", ["cp950"], "chinese"),
    "ko": ("hunspell-ko", f"{HUNSPELL}/ko.dic", ["cp949"], "korean"),
}


def _hunspell_encoding(dic_path):
    aff = dic_path[:-4] + ".aff"
    with open(aff, "rb") as f:
        for line in f:
            if line.startswith(b"SET"):
                name = line.split()[1].decode().lower().replace("iso8859", "iso8859_")
                return name.replace("__", "_")
    return "utf-8"


def _raw_words(path):
    if path.endswith(".dic"):
        encoding = _hunspell_encoding(path)
        with open(path, encoding=encoding, errors="ignore") as f:
            lines = f.read().splitlines()[1:]
        return [re.split(r"[/\t ]", line, maxsplit=1)[0] for line in lines]
    if path.endswith("SKK-JISYO.L"):
        words = []
        with open(path, encoding="euc_jp", errors="ignore") as f:
            for line in f:
                if line.startswith(";"):
                    continue
                reading, _, rest = line.partition(" /")
                if reading and not reading[-1].isascii():
                    words.append(reading)
                words.extend(c.split(";")[0] for c in rest.strip().strip("/").split("/"))
        return words
    if path.endswith(".dict.yaml"):
        words = []
        with open(path, encoding="utf-8") as f:
            body = False
            for line in f:
                if line.startswith("..."):
                    body = True
                elif body and not line.startswith("#"):
                    words.append(line.split("\t", 1)[0])
        return words
    with open(path, "rb") as f:
        data = f.read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        text = data.decode("latin-1")
    return text.splitlines()


# Letters that modern spelling writes but the legacy code page does not have.
_LEGACY_FORMS = {"ro": str.maketrans("șțȘȚ", "şţŞŢ")}


def _fits(word, code_page):
    try:
        word.encode(code_page)
        return True
    except UnicodeEncodeError:
        return False


def words(language):
    """The language's words that its first code page can hold, letters only."""
    _, path, code_pages, _ = LANGUAGES[language]
    out = []
    seen = set()
    table = _LEGACY_FORMS.get(language)
    for word in _raw_words(path):
        word = unicodedata.normalize("NFC", word.strip())
        if table:
            word = word.translate(table)
        if not word or word in seen or any(c.isdigit() or c in " \"/()[]{}<>=+*&%$#@!?;:,." for c in word):
            continue
        if not _fits(word, code_pages[0]):
            continue
        seen.add(word)
        out.append(word)
    return out


def is_test_word(word):
    """One word in five is kept out of the tables, for the corpora to measure them on."""
    return zlib.crc32(word.encode("utf-8")) % 5 == 0


def training_words(language):
    return [w for w in words(language) if not is_test_word(w)]


def test_words(language):
    return [w for w in words(language) if is_test_word(w)]
