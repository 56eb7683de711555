"""A frame's rows as JSON Lines of records, as pandas' to_json writes them (every column,
null where a value is missing), made column by column: in C with the compiled extension,
else in Python, where a column missing from every row costs nothing a row. A collection's
frame has 80 columns, most of them missing, which to_json wrote at 0.3 µs a cell."""
import itertools
import json
import json.encoder
import math

import pandas

from . import _extension

# A str as JSON, with no other character escaped than JSON needs (json's own, in C).
_JSON_STRING = json.encoder.encode_basestring


def _json_text(value):
    if type(value) is str:
        return _JSON_STRING(value)
    return json.dumps(value, ensure_ascii=False)


def _json_number(value):
    return repr(value) if math.isfinite(value) else "null"


# Each value's JSON by the kind of its column's type.
_JSON_OF_KIND = {"O": _json_text, "f": _json_number, "i": str, "u": str,
                 "b": lambda value: "true" if value else "false"}


def _in_python(part):
    count = len(part)
    members = []
    for name, column in part.items():
        key = _JSON_STRING(str(name)) + ":"
        null = key + "null"
        absent = column.isna().to_numpy()
        if absent.all():
            members.append(itertools.repeat(null, count))
            continue
        value_of = _JSON_OF_KIND.get(column.dtype.kind, _json_text)
        values = column.tolist()
        if not absent.any():
            members.append([key + value_of(value) for value in values])
        else:
            members.append([null if missing else key + value_of(value)
                            for value, missing in zip(values, absent.tolist())])
    return "".join("{" + ",".join(row) + "}\n" for row in zip(*members)).encode()


def json_lines(part):
    """The rows of the pandas frame `part` as bytes of UTF-8 JSON Lines: one object a row
    with a member for each column, in order, null where a value is missing (None, NaN,
    pandas' NA). Its values are texts, numbers and booleans, as read_collection's are."""
    if not len(part):
        return b""
    native = _extension.module()
    if native is None or not len(part.columns):
        return _in_python(part)
    return native.rows_as_json_lines(tuple(str(name) for name in part.columns),
                             tuple(column.tolist() for _, column in part.items()), pandas.NA)
