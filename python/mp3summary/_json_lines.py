"""A frame's rows as JSON Lines of records, as pandas' to_json writes them (every column,
null where a value is missing), written in C by the compiled extension: a collection's
frame has 80 columns, most of them missing in most rows, which to_json writes at 0.3 µs a
cell, more than all the rest of a partition's work."""
from typing import Any

import pandas

from . import _extension


def json_lines(part: Any) -> bytes:
    """The rows of the pandas frame `part` as bytes of UTF-8 JSON Lines: one object a row
    with a member for each column, in order, null where a value is missing (None, NaN,
    pandas' NA). Its values are texts, numbers and booleans, as read_collection's are."""
    if not len(part):
        return b""
    native = _extension.module()
    if native is None or not len(part.columns):
        text: str = part.to_json(orient="records", lines=True, force_ascii=False)
        return text.encode("utf-8")
    lines: bytes = native.rows_as_json_lines(tuple(str(name) for name in part.columns),
                                             tuple(column.tolist() for _, column in part.items()),
                                             pandas.NA)
    return lines
