"""A collection of MP3 files as a Dask DataFrame, one row per file, listed and read on
the workers.

    >>> from mp3summary.dask import read_collection
    >>> frame = read_collection(["/music"], columns=["path", "artist", "title"])
    >>> frame.groupby("artist").title.count().compute()

Only this module needs Dask (and pandas); `import mp3summary` does not import it.

The client never lists a folder: a first look at each folder, on the workers, finds
its subfolders, runs of which are then surveyed side by side; each survey sends back its
count of files and the keys at every `partition_size`-th file, and a partition is the
range between two keys, listed again by the worker that reads it. A list file is
surveyed for the byte offsets where every `partition_size`-th name starts, and a
partition reads its byte range. The graph holds folders, keys and offsets, not the
files. The survey runs when read_collection is called, on the current scheduler (the
cluster of an active distributed Client); it lists every folder once, and the workers
list a folder again when they read it (once per process for a large folder).
"""
from __future__ import annotations

import ctypes
import glob
import json
import os
import uuid
from concurrent.futures import ThreadPoolExecutor
from typing import Any, Dict, Iterable, List, Optional, Sequence, Set, Tuple, Union

import dask
import dask.dataframe
import numpy
import pandas

from . import _extension, _library, _reading, _rows, _shards
from ._json_lines import json_lines
from ._rows import State, Summary

# What names files or folders: one path, or many.
Given = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]",
              Iterable[Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]], None]
# A partition: ("tree", root, lo, hi), ("list", file, start, stop, base) or ("files", names).
Partition = Tuple[Any, ...]
# A file of a partition to read (path, None), or one that failed (path, reason).
Item = Tuple[bytes, Optional[str]]

__all__ = ["read_collection", "read_index", "dtypes", "json_lines", "COLUMNS"]

COLUMNS: Tuple[str, ...] = _rows.COLUMNS

# Files read in one call of the library, on one thread: the GIL changes hands once for them.
_BATCH_FILES = 32
# Reading threads per partition: with the extension, reading is most of a partition's work
# (24 us a file, where taking its values costs the task's thread 4); a third thread gained
# 5 to 10% on a cluster of 4 workers, a fourth little more.
_DEFAULT_JOBS = 3
# Runs of subfolders surveyed side by side per folder given.
_SURVEY_RUNS = 32
# Given names looked at (folder or file?) per task of the first look.
_INPUTS_PER_LOOK = 512


def _paths(given: Given, what: str) -> List[bytes]:
    if given is None:
        return []
    if isinstance(given, (str, bytes, os.PathLike)):
        given = [given]
    names = []
    for path in given:
        try:
            name = os.fsencode(path)
        except TypeError:
            raise TypeError(f"{what} must be str, bytes or os.PathLike, not "
                            f"{type(path).__name__}") from None
        if not name or b"\0" in name:
            raise ValueError(f"{what} {path!r} is empty or holds a zero byte")
        # The workers' working folder is not the client's.
        names.append(name if os.path.isabs(name) else os.path.join(os.getcwdb(), name))
    return names


def _positive(value: object, what: str) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{what} must be an int, not {type(value).__name__}")
    if value < 1:
        raise ValueError(f"{what} must be at least 1, not {value}")
    return value


def _look(paths: Sequence[bytes], size: int, wanted: Tuple[bytes, ...],
          token: str) -> List[Tuple[str, Any]]:
    """The first look at given names, on a worker: a file, or a folder's survey."""
    return [_shards.survey_folder(path, size, wanted, token, _SURVEY_RUNS)
            if os.path.isdir(path) else ("file", None) for path in paths]


def _survey(inputs: Sequence[bytes], lists: Sequence[bytes], size: int,
            wanted: Tuple[bytes, ...], token: str) -> List[Partition]:
    """The partitions' descriptions: ("tree", root, lo, hi), ("list", file, start, stop,
    folder of relative names) and ("files", names), in the order the inputs were given."""
    look = dask.delayed(_look, pure=False)
    count_list = dask.delayed(_shards.survey_list, pure=False)
    looks, list_counts = dask.compute(
        [look(inputs[start:start + _INPUTS_PER_LOOK], size, wanted, token)
         for start in range(0, len(inputs), _INPUTS_PER_LOOK)],
        [count_list(name, size) for name in lists])
    looks = [found for batch in looks for found in batch]

    survey = dask.delayed(_shards.survey_range, pure=False)
    ranges = [(root, lo, hi) for root, (kind, found) in zip(inputs, looks) if kind == "ranges"
              for lo, hi in found]
    (counted,) = dask.compute([survey(root, lo, hi, size, wanted, token)
                               for root, lo, hi in ranges]) if ranges else ([],)
    pieces: Dict[bytes, List[Tuple[Any, int, List[Any]]]] = {}
    for (root, lo, _), (count, cuts) in zip(ranges, counted):
        pieces.setdefault(root, []).append((lo, count, cuts))

    parts: List[Partition] = []
    files: List[bytes] = []
    for root, (kind, found) in zip(inputs, looks):
        if kind == "file":
            files.append(root)
            if len(files) == size:
                parts.append(("files", tuple(files)))
                files = []
            continue
        if files:
            parts.append(("files", tuple(files)))
            files = []
        parts.extend(("tree", root, lo, hi)
                     for lo, hi in _shards.shards(found if kind == "pieces" else pieces[root], size))
    if files:
        parts.append(("files", tuple(files)))
    base = os.getcwdb()
    for name, (count, offsets) in zip(lists, list_counts):
        if count:
            bounds = [0] + offsets + [None]
            parts.extend(("list", name, start, stop, base) for start, stop in zip(bounds, bounds[1:]))
    return parts


def _items(part: Partition, wanted: Tuple[bytes, ...], token: str) -> List[Item]:
    """(path, None) for each file of a partition to read, (path, reason) for a failure."""
    kind = part[0]
    if kind == "tree":
        return [(path, error) for _, path, error in _shards.walk(part[1], part[2], part[3], wanted,
                                                                  token)]
    if kind == "list":
        return [(name, None) for name in _shards.listed(*part[1:])]
    return [(name, None) for name in part[1]]


def _parsed(batch: List[bytes], text: Optional[bytes]) -> List[Summary]:
    if text is None:
        return [_rows.failure(name, "out of memory") for name in batch]
    results = json.loads(b"[" + text + b"]")
    # null stands for a file the library had no memory for.
    return [_rows.failure(name, "out of memory") if result is None else result
            for name, result in zip(batch, results)]


def _summaries(items: Sequence[Item], jobs: int) -> List[Summary]:
    """The summaries of the items, in their order: the files read in batches on `jobs`
    threads, each batch parsed as soon as it is read."""
    library = _library.default()
    options = library.options(None, None)
    reference = ctypes.byref(options)
    names = [path for path, error in items if error is None]
    batches = [names[start:start + _BATCH_FILES] for start in range(0, len(names), _BATCH_FILES)]

    def read(batch: List[bytes]) -> Optional[bytes]:
        return _reading.batch_text(library, batch, reference)

    read_ones = []
    if jobs > 1 and len(batches) > 1:
        with ThreadPoolExecutor(min(jobs, len(batches)), thread_name_prefix="mp3summary") as pool:
            for batch, text in zip(batches, pool.map(read, batches)):
                read_ones.extend(_parsed(batch, text))
    else:
        for batch in batches:
            read_ones.extend(_parsed(batch, read(batch)))
    if len(read_ones) == len(items):
        return read_ones
    pending = iter(read_ones)
    return [next(pending) if error is None else _rows.failure(path, error)
            for path, error in items]


def _values(items: Sequence[Item], columns: Tuple[str, ...],
            jobs: int) -> Optional[Dict[str, List[Any]]]:
    """{column: a value for each item}, the files read on `jobs` threads of the compiled
    extension, which keep only the columns' values, made into lists in C; None without it."""
    library = _library.default()
    native = _extension.functions(library)
    if native is None:
        return None
    options = library.options(None, None)
    names = [path for path, error in items if error is None]
    lists, missing = _extension.module().read_columns(native, tuple(names), ctypes.addressof(options),
                                                      columns, jobs)
    values = dict(zip(columns, lists))
    if missing:
        # Files that the library had no memory for.
        made = _rows.columns_of([_rows.failure(names[index], "out of memory") for index in missing],
                                columns)
        for name, column in values.items():
            for index, value in zip(missing, made[name]):
                column[index] = value
    failed = [(position, _rows.failure(path, error)) for position, (path, error) in enumerate(items)
              if error is not None]
    if failed:
        made = _rows.columns_of([result for _, result in failed], columns)
        for name, column in values.items():
            # In order, each at its place among the items: the later ones' places stay right.
            for (position, _), value in zip(failed, made[name]):
                column.insert(position, value)
    return values


def items_frame(items: Sequence[Item], columns: Tuple[str, ...], jobs: int,
                states: Optional[Sequence[State]] = None) -> Any:
    """The frame of the items (path, None: to read; path, reason: a failure) with `columns`,
    each file stat'ed (unless `states` gives each one's (size, mtime_ns)) before it is
    read, so that a change while it is read shows later."""
    if states is None:
        states = [_rows.file_state(path) if error is None else (None, None) for path, error in items]
    read = _rows.read_columns(columns)
    values = _values(items, read, jobs)
    if values is None:
        table = _rows.frame(_summaries(items, jobs), read)
    else:
        table = _rows.frame_of(values, len(items), read)
    return _rows.with_state(table, columns, states)


def _read_partition(part: Partition, columns: Tuple[str, ...], jobs: int,
                    wanted: Tuple[bytes, ...], token: str) -> Any:
    return items_frame(_items(part, wanted, token), columns, jobs)


def _user_keys(part: Partition, jobs: int, wanted: Tuple[bytes, ...], token: str) -> Set[str]:
    return {key for result in _summaries(_items(part, wanted, token), jobs)
            for key in result["tags"] if _rows.is_user_key(key)}


# What the indexer (mp3summary.index_dask) shares with read_collection.
partition_items = _items
given_paths = _paths
survey = _survey


def default_jobs(jobs: Optional[int]) -> int:
    return _DEFAULT_JOBS if jobs is None else _positive(jobs, "jobs")


def wanted_endings(extensions: Union[str, bytes, Iterable[Union[str, bytes]]]) -> Tuple[bytes, ...]:
    if isinstance(extensions, (str, bytes)):
        extensions = [extensions]
    wanted = _shards.endings(extensions)
    if not wanted or b"." in {ending for ending in wanted}:
        raise ValueError(f"extensions must name at least one ending, not {extensions!r}")
    return wanted


def with_user_keys(columns: Tuple[str, ...], parts: Sequence[Partition], jobs: int,
                   wanted: Tuple[bytes, ...], token: str) -> Tuple[str, ...]:
    """The columns and, sorted, every TXXX: and WXXX: key of the partitions' files."""
    found = dask.delayed(_user_keys, pure=False)
    (keys,) = dask.compute([found(part, jobs, wanted, token) for part in parts])
    return columns + tuple(sorted(set().union(*keys) - set(columns)))


def read_collection(paths_or_folders: Given = (), partition_size: int = 1000,
                    columns: Optional[Iterable[str]] = None, all_keys: bool = False, *,
                    files_from: Given = (), extensions: Union[str, bytes, Iterable[Union[str, bytes]]] = ("mp3",),
                    jobs: Optional[int] = None) -> Any:
    """A dask DataFrame with one row per file of the collection.

    `paths_or_folders`: a folder (walked as `mp3summary -r` walks it, links to folders
    and all), a file, or a list of them. `files_from`: list files of names, one a
    line, read on the workers (a relative name is taken from the caller's working
    folder, as is a relative path given). `extensions`: the name endings a walk takes,
    in any case. About `partition_size` files make a partition, each read on `jobs`
    threads (default 3) of its worker.

    The columns are COLUMNS: path (as the JSON's "file"), file_bytes (its bytes in hex
    when not UTF-8), status, error, each common key (the text of its values joined with
    "/"), duration (seconds), bitrate, sample_rate and channels (nullable integers),
    pictures (a count) and front_cover. `columns` chooses a subset, in its order, and
    may name any TXXX:DESCRIPTION or WXXX:DESCRIPTION key. `all_keys=True` adds a column
    for every TXXX: and WXXX: key of the collection, sorted; finding them reads every
    file once more, eagerly, when this is called (about the cost of computing the frame).
    """
    size = _positive(partition_size, "partition_size")
    jobs = default_jobs(jobs)
    chosen = _rows.checked_columns(columns)
    if not isinstance(all_keys, bool):
        raise TypeError(f"all_keys must be a bool, not {type(all_keys).__name__}")
    wanted = wanted_endings(extensions)
    inputs = _paths(paths_or_folders, "a path")
    lists = _paths(files_from, "a list file")
    # Listings kept on a worker serve the partitions of this call only.
    token = uuid.uuid4().hex
    parts = _survey(inputs, lists, size, wanted, token) or [("files", ())]
    if all_keys:
        chosen = with_user_keys(chosen, parts, jobs, wanted, token)
    meta = _meta(chosen)
    return dask.dataframe.from_map(_read_partition, parts, args=(chosen, jobs, wanted, token),
                                   meta=meta, label="read-collection", token=token,
                                   enforce_metadata=False)


def dtypes(columns: Optional[Iterable[str]] = None) -> Dict[str, str]:
    """{column: dtype name} of read_collection's columns (`columns` as it takes them), for
    reading rows written out back with their types, which pandas would guess part by part
    otherwise (a part without errors has a float "error"), so that the parts disagree:
    dask.dataframe.read_json(pattern, lines=True, dtype=dtypes(), convert_dates=False)."""
    return {name: str(dtype) for name, dtype in _meta(_rows.checked_columns(columns)).dtypes.items()}


def _meta(columns: Tuple[str, ...]) -> Any:
    """An empty frame with the columns and types of read_collection's."""
    return _rows.with_state(_rows.frame([], _rows.read_columns(columns)), columns, [])


# The sidecar that mp3summary-index writes beside its parts.
_SIDECAR = "_index.json"


def _index_parts(folder: str) -> Tuple[List[str], Dict[str, str]]:
    """(the index's part files in order, its {column: dtype}) from its sidecar, or, for an
    index without one, from the names of its parts and dtypes()."""
    try:
        with open(os.path.join(folder, _SIDECAR), "rb") as stream:
            sidecar = json.load(stream)
    except FileNotFoundError:
        sidecar = None
    if sidecar is not None:
        return [os.path.join(folder, part["name"]) for part in sidecar["parts"]], sidecar["columns"]
    parts = sorted(glob.glob(os.path.join(glob.escape(folder), "part-*.jsonl")) +
                   glob.glob(os.path.join(glob.escape(folder), "part-*.csv")))
    return parts, dtypes()


def _conformed(values: Dict[str, List[Any]], count: int, types: Dict[str, str]) -> Any:
    """The frame of a part's {column: its values as they were read} (texts, and for JSON
    numbers and booleans) with the index's columns and types: a missing column all
    missing, a text None where absent (never NaN), a number its own type."""
    columns = {}
    for name, dtype in types.items():
        given = values.get(name) or [None] * count
        if dtype == "object":
            columns[name] = numpy.array([None if value is None or value != value else value
                                         for value in given], dtype=object)
        elif dtype == "Int64":
            # Value by value: through floats, a time in nanoseconds would lose its last digits.
            columns[name] = pandas.array([int(value) if isinstance(value, (int, str)) else None
                                          for value in given], dtype="Int64")
        elif dtype == "bool":
            columns[name] = numpy.array([value is True or value == "True" for value in given], dtype=bool)
        else:
            columns[name] = numpy.array([numpy.nan if value is None or value == "" else float(value)
                                         for value in given], dtype=dtype)
    return pandas.DataFrame(columns, index=pandas.RangeIndex(count))


def _read_index_part(path: str, types: Dict[str, str]) -> Any:
    if path.endswith(".csv"):
        # Every field as its text: a date "1978" stays "1978", an empty field is missing.
        table = pandas.read_csv(path, dtype=object, keep_default_na=False, na_values=[""])
        return _conformed({name: table[name].tolist() for name in table.columns}, len(table), types)
    with open(path, "rb") as stream:
        rows = [json.loads(line) for line in stream if line.strip()]
    return _conformed({name: [row.get(name) for row in rows] for name in types}, len(rows), types)


def read_index(folder: Union[str, "os.PathLike[str]"]) -> Any:
    """The index that mp3summary-index wrote into `folder` (JSON Lines or CSV parts) as a
    Dask DataFrame with the columns and dtypes of dtypes() (and, for an index with
    --all-keys, its keys' columns): every text a text (a date "1978" is not a time), every
    missing value missing, whatever each part holds. pandas' own read_json cannot do this
    from the parts alone: it turns a column named "date" into times, guesses each part's
    types from its values, and a part whose rows leave a column out has no such column."""
    folder = os.fspath(folder)
    parts, types = _index_parts(folder)
    meta = _conformed({}, 0, types)
    if not parts:
        return dask.dataframe.from_pandas(meta, npartitions=1)
    return dask.dataframe.from_map(_read_index_part, parts, args=(types,), meta=meta,
                                   label="read-index", enforce_metadata=False)
