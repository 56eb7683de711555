"""The rows of a collection's frame: its columns, their types, and a pandas frame made from
the summaries of one shard column by column (a frame of dicts, one per file, costs
several times more)."""
import math
import re

import numpy
import pandas

from ._key_table import COMMON_KEYS

LEADING = ("path", "file_bytes", "status", "error")
AUDIO = ("duration", "bitrate", "sample_rate", "channels")
PICTURES = ("pictures", "front_cover")
COLUMNS = LEADING + COMMON_KEYS + AUDIO + PICTURES
# Keys that a frame names by its description: any of them may be asked for as a column.
USER_KEY_PREFIXES = ("TXXX:", "WXXX:")
_TAG_COLUMNS = frozenset(COMMON_KEYS)
_KNOWN = frozenset(COLUMNS)
_ESCAPED_BYTE = re.compile("[\udc80-\udcff]")


def is_user_key(name):
    return name.startswith(USER_KEY_PREFIXES) and len(name) > 5


def checked_columns(columns):
    """The columns asked for, as a tuple, or every fixed column for None; ValueError for a
    name that is neither a column nor a TXXX:/WXXX: key, or one named twice."""
    if columns is None:
        return COLUMNS
    if isinstance(columns, (str, bytes)):
        raise TypeError("columns must be a list of names, not one name")
    chosen = tuple(columns)
    for name in chosen:
        if not isinstance(name, str):
            raise TypeError(f"a column name must be a str, not {type(name).__name__}")
        if name not in _KNOWN and not is_user_key(name):
            raise ValueError(f"no column {name!r}: the columns are {', '.join(COLUMNS)}, "
                             "and any TXXX:DESCRIPTION or WXXX:DESCRIPTION key")
    if len(set(chosen)) != len(chosen):
        raise ValueError(f"a column is named twice in {list(chosen)}")
    return chosen


def shown_name(path):
    """A name's bytes as the JSON shows them: the text with each byte that is not UTF-8 as
    U+FFFD, and the bytes in hex when there were any."""
    text = path.decode("utf-8", "surrogateescape")
    if not _ESCAPED_BYTE.search(text):
        return text, None
    return _ESCAPED_BYTE.sub("\ufffd", text), path.hex()


def failure(path, reason):
    """The summary of an item that was never read (a folder that could not be listed, a
    special file) or whose result could not be made, in the shape the JSON has."""
    shown, hex_bytes = shown_name(path)
    result = {"file": shown, "status": "io_error", "error": reason, "tags": {}, "audio": None,
              "pictures": []}
    if hex_bytes is not None:
        result["fileBytes"] = hex_bytes
    return result


def _audio(results, name, integers):
    values = [(result["audio"] or {}).get(name) for result in results]
    if integers:
        return pandas.array(values, dtype="Int64")
    return numpy.array([math.nan if value is None else value for value in values], dtype=float)


_MADE = {
    "path": lambda results: [result["file"] for result in results],
    "file_bytes": lambda results: [result.get("fileBytes") for result in results],
    "status": lambda results: [result["status"] for result in results],
    "error": lambda results: [result.get("error") for result in results],
    "duration": lambda results: _audio(results, "duration", False),
    "bitrate": lambda results: _audio(results, "bitrate", True),
    "sample_rate": lambda results: _audio(results, "sample_rate", True),
    "channels": lambda results: _audio(results, "channels", True),
    "pictures": lambda results: numpy.array([len(result.get("pictures") or ())
                                             for result in results], dtype=numpy.int64),
    "front_cover": lambda results: numpy.array(
        [any(picture.get("type") == "front_cover" for picture in result.get("pictures") or ())
         for result in results], dtype=bool),
}


def frame(results, columns):
    """A pandas frame of the summaries `results` (dicts as the JSON has them) with
    `columns`; a tag column holds the key's text (values joined with "/"), NaN where absent."""
    tag_columns = [name for name in columns if name in _TAG_COLUMNS or is_user_key(name)]
    # One object block from the tags' dicts, made by pandas without a guess of each type.
    table = pandas.DataFrame([result["tags"] for result in results], columns=tag_columns,
                             index=pandas.RangeIndex(len(results)), dtype=object)
    for position, name in enumerate(columns):
        if name in _MADE:
            values = _MADE[name](results)
            if isinstance(values, list):
                values = _objects(values)
            table.insert(position, name, values)
    return table


def _objects(values):
    array = numpy.empty(len(values), dtype=object)
    array[:] = values
    return array

