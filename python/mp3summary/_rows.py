"""The rows of a collection's frame: its columns, their types, and a pandas frame made
column by column from the summaries of one shard, or from the lists of its columns' values
(a frame of dicts, one per file, costs several times more)."""
from __future__ import annotations

import math
import os
import re
import stat
from typing import Any, Callable, Dict, Iterable, List, Optional, Sequence, Tuple

import numpy
import pandas

from ._key_table import COMMON_KEYS

LEADING = ("path", "file_bytes", "size", "mtime_ns", "status", "error")
AUDIO = ("duration", "bitrate", "sample_rate", "channels")
PICTURES = ("pictures", "front_cover")
COLUMNS = LEADING + COMMON_KEYS + AUDIO + PICTURES
# The file's own state when it was read, from os.stat, which tells a later run whether
# the file changed; none for a file that could not be stat'ed.
STATE = ("size", "mtime_ns")
# Keys that a frame names by its description: any of them may be asked for as a column.
USER_KEY_PREFIXES = ("TXXX:", "WXXX:")
_TAG_COLUMNS = frozenset(COMMON_KEYS)
_KNOWN = frozenset(COLUMNS)
_ESCAPED_BYTE = re.compile("[\udc80-\udcff]")
# A file's summary as the JSON has it (or a failure made here), as dicts.
Summary = Dict[str, Any]
# (size, mtime_ns) of a file, None for each where it could not be stat'ed.
State = Tuple[Optional[int], Optional[int]]


def is_user_key(name: str) -> bool:
    # "WXXX:" alone is the key of a link without a description.
    return name.startswith(USER_KEY_PREFIXES)


def checked_columns(columns: Optional[Iterable[str]]) -> Tuple[str, ...]:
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


def shown_name(path: bytes) -> Tuple[str, Optional[str]]:
    """A name's bytes as the JSON shows them: the text with each byte that is not UTF-8 as
    U+FFFD, and the bytes in hex when there were any."""
    text = path.decode("utf-8", "surrogateescape")
    if not _ESCAPED_BYTE.search(text):
        return text, None
    return _ESCAPED_BYTE.sub("\ufffd", text), path.hex()


def failure(path: bytes, reason: str) -> Summary:
    """The summary of an item that was never read (a folder that could not be listed, a
    special file) or whose result could not be made, in the shape the JSON has."""
    shown, hex_bytes = shown_name(path)
    result: Summary = {"file": shown, "status": "io_error", "error": reason, "tags": {}, "audio": None,
              "pictures": []}
    if hex_bytes is not None:
        result["fileBytes"] = hex_bytes
    return result


def _audio_value(name: str) -> Callable[[Summary], Any]:
    return lambda result: None if result["audio"] is None else result["audio"][name]


# How the summaries' dicts give the columns that are not a tag's.
_FIELDS: Dict[str, Callable[[Summary], Any]] = {
    "path": lambda result: result["file"],
    "file_bytes": lambda result: result.get("fileBytes"),
    "status": lambda result: result["status"],
    "error": lambda result: result.get("error"),
    **{name: _audio_value(name) for name in AUDIO},
    "pictures": lambda result: len(result["pictures"]),
    "front_cover": lambda result: any(picture["type"] == "front_cover"
                                      for picture in result["pictures"]),
}
# Made into arrays of their own from lists of values; the others are texts.
_NUMBER_ARRAYS: Dict[str, Callable[[List[Any]], Any]] = {
    "duration": lambda values: numpy.array(values, dtype=float),  # None is NaN
    "bitrate": lambda values: pandas.array(values, dtype="Int64"),
    "sample_rate": lambda values: pandas.array(values, dtype="Int64"),
    "channels": lambda values: pandas.array(values, dtype="Int64"),
    "pictures": lambda values: numpy.array(values, dtype=numpy.int64),
    "front_cover": lambda values: numpy.array(values, dtype=bool),
}


def columns_of(results: Sequence[Summary], columns: Sequence[str]) -> Dict[str, List[Any]]:
    """{column: a list of its value for each summary} of summaries as dicts (as the JSON has
    them): None where a file has no value, a tag's the text of its values joined with "/".
    For a few rows: a frame of many is made faster by frame()."""
    values = {}
    for name in columns:
        field = _FIELDS.get(name)
        values[name] = ([field(result) for result in results] if field is not None
                        else [result["tags"].get(name) for result in results])
    return values


def frame_of(values: Dict[str, List[Any]], count: int, columns: Sequence[str]) -> Any:
    """A pandas frame with `columns` from {column: a list of `count` values}, as the
    extension's read_columns and columns_of give them; a text column holds None where
    absent. Of the same types as frame()'s."""
    texts = [name for name in columns if name not in _NUMBER_ARRAYS]
    # One block of objects, laid out as pandas keeps it: no copy, no guess of each type.
    block = numpy.empty((len(texts), count), dtype=object)
    for row, name in enumerate(texts):
        # fromiter takes each item as it is; a list given to the block is looked into first.
        block[row] = numpy.fromiter(values[name], dtype=object, count=count)
    table = pandas.DataFrame(block.T, columns=texts, index=pandas.RangeIndex(count), dtype=object,
                             copy=False)
    for position, name in enumerate(columns):
        if name in _NUMBER_ARRAYS:
            table.insert(position, name, _NUMBER_ARRAYS[name](values[name]))
    return table


_NO_AUDIO: Dict[str, Any] = {"duration": math.nan, "bitrate": None, "sample_rate": None, "channels": None}


def _audio(results: Sequence[Summary]) -> List[Dict[str, Any]]:
    return [result["audio"] or _NO_AUDIO for result in results]


# Made column by column; the others are texts, taken from each file's dicts at once.
_NUMBERS: Dict[str, Callable[[Sequence[Summary], List[Dict[str, Any]]], Any]] = {
    "duration": lambda results, audio: numpy.fromiter((properties["duration"] for properties in audio),
                                                      dtype=float, count=len(audio)),
    "bitrate": lambda results, audio: pandas.array([properties["bitrate"] for properties in audio],
                                                   dtype="Int64"),
    "sample_rate": lambda results, audio: pandas.array(
        [properties["sample_rate"] for properties in audio], dtype="Int64"),
    "channels": lambda results, audio: pandas.array([properties["channels"] for properties in audio],
                                                    dtype="Int64"),
    "pictures": lambda results, audio: numpy.fromiter((len(result["pictures"]) for result in results),
                                                      dtype=numpy.int64, count=len(results)),
    "front_cover": lambda results, audio: numpy.fromiter(
        (any(picture["type"] == "front_cover" for picture in result["pictures"])
         for result in results), dtype=bool, count=len(results)),
}


def frame(results: Sequence[Summary], columns: Sequence[str]) -> Any:
    """A pandas frame of the summaries `results` (dicts as the JSON has them, taken over:
    their "tags" change) with `columns`; a text column holds None or NaN where absent, a
    tag's column the text of its values joined with "/"."""
    rows = []
    for result in results:
        # No tag key is one of these names, so the file's own fields join its tags.
        row = result["tags"]
        row["path"] = result["file"]
        row["status"] = result["status"]
        row["error"] = result.get("error")
        row["file_bytes"] = result.get("fileBytes")
        rows.append(row)
    # One block of objects, made by pandas without guessing each column's type.
    table = pandas.DataFrame(rows, columns=[name for name in columns if name not in _NUMBERS],
                             index=pandas.RangeIndex(len(rows)), dtype=object)
    audio = _audio(results)
    for position, name in enumerate(columns):
        if name in _NUMBERS:
            table.insert(position, name, _NUMBERS[name](results, audio))
    return table


def file_state(path: bytes) -> State:
    """(size, mtime_ns) of the file at `path` as os.stat gives them, (None, None) when it
    cannot be stat'ed or is not a regular file (a pipe's size says nothing of its bytes)."""
    try:
        found = os.stat(path)
    except (OSError, ValueError):
        return None, None
    if not stat.S_ISREG(found.st_mode):
        return None, None
    return found.st_size, found.st_mtime_ns


def read_columns(columns: Sequence[str]) -> Tuple[str, ...]:
    """The columns that come from reading a file: all but its state."""
    return tuple(name for name in columns if name not in STATE)


def with_state(table: Any, columns: Sequence[str], states: Sequence[State]) -> Any:
    """The frame made of read_columns(columns) with the state columns put in their places,
    from (size, mtime_ns) for each row."""
    for position, name in enumerate(columns):
        if name in STATE:
            index = STATE.index(name)
            table.insert(position, name, pandas.array([state[index] for state in states],
                                                      dtype="Int64"))
    return table
