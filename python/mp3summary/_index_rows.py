"""An index's rows as the lines of its parts, and back: JSON Lines with the missing values
left out (most of a row's 80 columns are), or CSV; and a part of an earlier index read as
{file's name: (size, mtime_ns, its line)}, so that an unchanged file's row is carried over
as it was written, without reading the file or parsing the whole row."""
from __future__ import annotations

import csv
import io
import json
import math
import re
from typing import Any, Dict, List, Optional, Sequence, Tuple

import numpy
import pandas

# (size, mtime_ns, the row's line with its end) of a file, by the bytes of its name.
Earlier = Dict[bytes, Tuple[int, int, bytes]]

_encode = json.JSONEncoder(ensure_ascii=False, separators=(",", ":"), allow_nan=False).encode
# The start of every JSON row: the path, then its bytes when it is not UTF-8, then the
# file's state (the columns' order; a missing one is left out).
_JSON_ROW_START = re.compile(rb'\{"path":"((?:[^"\\]|\\.)*)"(?:,"file_bytes":"([0-9a-f]*)")?'
                             rb'(?:,"size":([0-9]+))?(?:,"mtime_ns":([0-9]+))?')


def json_rows(part: pandas.DataFrame) -> List[bytes]:
    """Each row of the frame as a line of a JSON object of its columns, in order, with only
    the values it has (no null): a mostly empty row costs its few values."""
    if not len(part):
        return []
    # The whole frame at once (a column at a time through pandas cost 50 µs a column).
    values = part.to_numpy(dtype=object)
    present = part.notna().to_numpy()
    rows: List[Dict[str, Any]] = [{} for _ in range(len(part))]
    for column, name in enumerate(map(str, part.columns)):
        where = numpy.flatnonzero(present[:, column])
        for row, value in zip(where.tolist(), values[where, column].tolist()):
            # numpy's own scalars (a block of objects may hold them) as Python's.
            rows[row][name] = value.item() if isinstance(value, numpy.generic) else value
    return [_encode(row).encode("utf-8") + b"\n" for row in rows]


def _csv_text(value: Any) -> str:
    if value is None or value is pandas.NA or (isinstance(value, float) and math.isnan(value)):
        return ""
    return str(value.item() if isinstance(value, numpy.generic) else value)


def _csv_line(fields: Sequence[str]) -> bytes:
    text = io.StringIO()
    csv.writer(text, lineterminator="\n").writerow(fields)
    return text.getvalue().encode("utf-8")


def csv_header(columns: Sequence[str]) -> bytes:
    return _csv_line(columns)


def csv_rows(part: pandas.DataFrame) -> List[bytes]:
    """Each row of the frame as a CSV record (its end included; a missing value empty)."""
    columns = [part[name].to_numpy(dtype=object).tolist() for name in part.columns]
    text = io.StringIO()
    writer = csv.writer(text, lineterminator="\n")
    rows = []
    for row in zip(*columns):
        writer.writerow([_csv_text(value) for value in row])
        rows.append(text.getvalue().encode("utf-8"))
        text.seek(0)
        text.truncate()
    return rows


def _key(path: str, file_bytes: Optional[str]) -> bytes:
    return bytes.fromhex(file_bytes) if file_bytes else path.encode("utf-8", "surrogateescape")


def earlier_json(data: bytes) -> Earlier:
    """The rows of a JSON Lines part that have a size and mtime_ns, by the name's bytes."""
    earlier: Earlier = {}
    for line in data.split(b"\n"):
        # Most rows: a path without escapes, then the size: found without the pattern.
        end = line.find(b'"', 9)
        if line.startswith(b'{"path":"') and line.startswith(b',"size":', end + 1) and \
                b"\\" not in line[9:end]:
            between = line.find(b',"mtime_ns":', end)
            after = line.find(b",", between + 12)
            if between > 0 and after > 0:
                earlier[line[9:end]] = (int(line[end + 9:between]), int(line[between + 12:after]),
                                        line + b"\n")
                continue
        start = _JSON_ROW_START.match(line)
        if start is None or start.group(4) is None:
            continue
        quoted = start.group(1)
        path = json.loads(b'"' + quoted + b'"') if b"\\" in quoted else quoted.decode("utf-8")
        file_bytes = start.group(2).decode("ascii") if start.group(2) is not None else None
        earlier[_key(path, file_bytes)] = (int(start.group(3)), int(start.group(4)), line + b"\n")
    return earlier


def earlier_csv(data: bytes) -> Earlier:
    """The rows of a CSV part that have a size and mtime_ns, by the name's bytes; each
    line is the record as csv_rows writes it (its end included)."""
    reader = csv.reader(io.StringIO(data.decode("utf-8"), newline=""))
    header = next(reader, None)
    if header is None or not {"path", "size", "mtime_ns"} <= set(header):
        return {}
    where = {name: header.index(name) for name in ("path", "size", "mtime_ns")}
    hex_at = header.index("file_bytes") if "file_bytes" in header else None
    earlier: Earlier = {}
    for fields in reader:
        if len(fields) != len(header) or not fields[where["size"]] or not fields[where["mtime_ns"]]:
            continue
        key = _key(fields[where["path"]], fields[hex_at] if hex_at is not None else None)
        earlier[key] = (int(fields[where["size"]]), int(fields[where["mtime_ns"]]), _csv_line(fields))
    return earlier
