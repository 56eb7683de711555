"""Indexes a collection of MP3 files on Dask: one row per file (its path, size and
modification time, status, common tags and audio properties), written to the folder OUT as
part-00000.jsonl, ... (or .csv), with _index.json (the columns, their types and each
part's share of the collection) and then _SUCCESS once every part is written.

usage: mp3summary-index [--scheduler ADDRESS | --workers N] [--format jsonl|csv]
                        [--overwrite] [--incremental PREV] [--all-keys] [--files-from LIST]...
                        [--partition-size N] [--jobs N] INPUT... OUT

An INPUT folder is walked for files ending in .mp3 (any case), on the workers; any other
INPUT is a file. --files-from names a list file of names, one a line. The index is written
into a hidden folder beside OUT and moved into place at the end, so that a stopped run
leaves OUT as it was. An OUT that exists and is not empty is refused unless --overwrite is
given, which replaces an earlier index there (and refuses a folder that holds anything
else). --incremental PREV carries over the rows of the index PREV whose file has the same
path, size and modification time, and reads the rest; PREV is not changed (OUT may be PREV
with --overwrite). Without --scheduler, a local cluster of --workers processes is started
for the run; with it, the run goes to that cluster, whose workers must be able to import
mp3summary. On a terminal, a line shows the progress.
"""
from __future__ import annotations

import argparse
import contextlib
import ctypes
import json
import logging
import os
import re
import shutil
import stat
import sys
import tempfile
import threading
import time
import uuid
from typing import TYPE_CHECKING, Any, Dict, List, Optional, Sequence, Tuple

if TYPE_CHECKING:
    from ._index_rows import Earlier
else:  # Dask, pandas and numpy are imported only by a run: --help needs none of them.
    Earlier = Dict[bytes, Tuple[int, int, bytes]]

SUCCESS = "_SUCCESS"
SIDECAR = "_index.json"
_SIDECAR_VERSION = 1
# Only these are the indexer's own, and only these may an index folder hold for
# --overwrite to replace it: the parts, the sidecar, _SUCCESS, and a part that a stopped
# run left half-written under its hidden name.
_OWN_FILE = re.compile(r"part-[0-9]{5,}\.(jsonl|csv)|\.part-[0-9]{5,}\.(jsonl|csv)\.[0-9]+\.[0-9a-f]{32}|"
                       + SUCCESS + "|" + re.escape(SIDECAR))
_PROGRAM = "mp3summary-index"

# A partition of the collection: ("tree", root, lo, hi), ("list", file, start, stop, base)
# or ("files", names), as mp3summary.dask describes it.
Partition = Tuple[Any, ...]
# (files, of them read, of them carried over) of a part.
Counts = Tuple[int, int, int]


class Refused(Exception):
    """OUT or PREV cannot serve; the message says why."""


def _index_files(folder: str) -> List[str]:
    """The names in an index folder; Refused when one is not the indexer's own."""
    names = sorted(os.listdir(folder))
    for name in names:
        if not _OWN_FILE.fullmatch(name) or not stat.S_ISREG(os.lstat(os.path.join(folder, name)).st_mode):
            raise Refused(f"{folder} holds {name!r}, which is not a part of an index: nothing was "
                          "changed; name a new or empty folder")
    return names


def check_out(out: str, overwrite: bool) -> None:
    """Refused unless OUT is missing, an empty folder, or (with `overwrite`) an index."""
    if not os.path.lexists(out):
        return
    if not os.path.isdir(out):
        raise Refused(f"{out} exists and is not a folder")
    names = _index_files(out)
    if names and not overwrite:
        raise Refused(f"{out} is not empty; --overwrite replaces the index written there before")


# The staging folder: hidden beside OUT, on its file system, so that it moves in at once.
def _staging(out: str) -> str:
    parent, name = os.path.split(os.path.abspath(out))
    return os.path.join(parent, f".{name}.writing-{uuid.uuid4().hex}")


_RENAME_EXCHANGE = 2
_AT_FDCWD = -100


def _exchange(first: str, second: str) -> bool:
    """Swaps two folders' names in one step (renameat2's RENAME_EXCHANGE); False where the
    system or the file system cannot."""
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        renameat2 = libc.renameat2
    except (OSError, AttributeError):
        return False
    renameat2.argtypes = [ctypes.c_int, ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_uint]
    done: int = renameat2(_AT_FDCWD, os.fsencode(first), _AT_FDCWD, os.fsencode(second),
                          _RENAME_EXCHANGE)
    return done == 0


def move_into_place(staging: str, out: str) -> None:
    """The finished index in `staging` becomes OUT; an earlier index there is swapped out
    whole, then removed, so that OUT is at every moment one index or the other."""
    if not os.path.lexists(out) or (os.path.isdir(out) and not os.listdir(out)):
        os.replace(staging, out)
        return
    if not _exchange(staging, out):
        # Two renames: between them OUT is missing, and the earlier index lies at `staging`.
        earlier = staging + ".earlier"
        os.rename(out, earlier)
        os.rename(staging, out)
        staging = earlier
    shutil.rmtree(staging)


def _encoded(value: Any) -> Any:
    """A partition's description as JSON: names (bytes) as str with surrogateescape, which
    JSON's \\udcXX escapes carry."""
    if isinstance(value, bytes):
        return os.fsdecode(value)
    if isinstance(value, (tuple, list)):
        return [_encoded(item) for item in value]
    return value


def _decoded(value: Any) -> Any:
    if isinstance(value, str):
        return os.fsencode(value)
    if isinstance(value, list):
        return tuple(_decoded(item) for item in value)
    return value


def _partition_of(encoded: List[Any]) -> Partition:
    kind = encoded[0]
    return (kind,) + tuple(_decoded(item) for item in encoded[1:])


def read_sidecar(folder: str) -> Dict[str, Any]:
    path = os.path.join(folder, SIDECAR)
    try:
        with open(path, "rb") as stream:
            sidecar: Dict[str, Any] = json.load(stream)
    except FileNotFoundError:
        raise Refused(f"{folder} is not an index written with its {SIDECAR}") from None
    except (OSError, ValueError) as error:
        raise Refused(f"{path} cannot be read: {error}") from None
    if sidecar.get("version") != _SIDECAR_VERSION:
        raise Refused(f"{path} is of another version of the indexer")
    return sidecar


def _inputs(arguments: argparse.Namespace, names: Sequence[bytes], lists: Sequence[bytes],
            wanted: Tuple[bytes, ...]) -> Dict[str, Any]:
    """What a run was asked to index, as the sidecar keeps it: a later run with the same
    can take over its partitions instead of surveying the collection again. A list file
    counts with its size and time, since a partition of it is a byte range."""
    from . import _rows

    return {"inputs": _encoded(list(names)),
            "lists": [[os.fsdecode(name), *_rows.file_state(name)] for name in lists],
            "extensions": _encoded(list(wanted)), "partition_size": arguments.partition_size}


# An earlier index's rows, by part file, kept in a worker process for the partitions after
# the first (with no partition of its own in PREV, a partition looks into every part).
_earlier_kept: Dict[Tuple[str, ...], Earlier] = {}
_earlier_lock = threading.Lock()


def _earlier(parts: Tuple[str, ...], output_format: str) -> Earlier:
    from . import _index_rows

    with _earlier_lock:
        kept = _earlier_kept.get(parts)
    if kept is not None:
        return kept
    reading = _index_rows.earlier_csv if output_format == "csv" else _index_rows.earlier_json
    earlier: Earlier = {}
    for part in parts:
        with open(part, "rb") as stream:
            earlier.update(reading(stream.read()))
    if len(parts) > 1:
        with _earlier_lock:
            _earlier_kept.clear()
            _earlier_kept[parts] = earlier
    return earlier


def index_part(number: int, part: Partition, folder: str, output_format: str,
               columns: Tuple[str, ...], jobs: int, wanted: Tuple[bytes, ...], token: str,
               earlier_parts: Tuple[str, ...]) -> Counts:
    """One partition as FOLDER/part-NNNNN.FORMAT, written beside it first and then
    renamed, so that a worker stopped halfway leaves no part cut short: each file's row
    carried over from `earlier_parts` when its size and time are those there, else read."""
    from . import _index_rows, _rows
    from . import dask as reader

    items = reader.partition_items(part, wanted, token)
    earlier = _earlier(earlier_parts, output_format) if earlier_parts else {}
    states = [_rows.file_state(path) if error is None else (None, None) for path, error in items]
    carried: List[Optional[bytes]] = []
    for (path, error), (size, mtime) in zip(items, states):
        kept = earlier.get(path) if error is None and size is not None else None
        carried.append(kept[2] if kept is not None and kept[:2] == (size, mtime) else None)
    to_read = [index for index, line in enumerate(carried) if line is None]
    lines: List[bytes]
    if to_read:
        frame = reader.items_frame([items[index] for index in to_read], columns, jobs,
                                   [states[index] for index in to_read])
        made = iter(_index_rows.csv_rows(frame) if output_format == "csv"
                    else _index_rows.json_rows(frame))
        lines = [line if line is not None else next(made) for line in carried]
    else:
        lines = [line for line in carried if line is not None]
    if output_format == "csv":
        lines.insert(0, _index_rows.csv_header(columns))
    name = os.path.join(folder, f"part-{number:05d}.{output_format}")
    # Hidden, and unique to this attempt: a task run again elsewhere writes its own.
    writing = os.path.join(folder, f".{os.path.basename(name)}.{os.getpid()}.{uuid.uuid4().hex}")
    try:
        with open(writing, "wb") as stream:
            stream.write(b"".join(lines))
        os.replace(writing, name)
    except BaseException:
        with contextlib.suppress(OSError):
            os.remove(writing)
        raise
    return len(items), len(to_read), len(items) - len(to_read)


def index_parts(numbered: Sequence[Tuple[int, Tuple[Partition, Tuple[str, ...]]]], folder: str,
                output_format: str, columns: Tuple[str, ...], jobs: int, wanted: Tuple[bytes, ...],
                token: str) -> Counts:
    """index_part for each (number, (partition, earlier parts)); the counts summed."""
    counted = [index_part(number, part, folder, output_format, columns, jobs, wanted, token, earlier)
               for number, (part, earlier) in numbered]
    return (sum(c[0] for c in counted), sum(c[1] for c in counted), sum(c[2] for c in counted))


def load_on_worker() -> None:
    """Imports and loads what a partition needs, so that the first files do not pay for it."""
    import mp3summary
    import mp3summary.dask  # noqa: F401  (the workers' import, not this process's)

    mp3summary.read_bytes(b"")


def parse_arguments(argv: Optional[Sequence[str]]) -> argparse.Namespace:
    parser = argparse.ArgumentParser(prog=_PROGRAM, description=(__doc__ or "").split("\n\n")[0])
    parser.add_argument("paths", nargs="+", metavar="INPUT... OUT",
                        help="folders to walk or files to read, then the folder for the index")
    parser.add_argument("--files-from", action="append", default=[], metavar="LIST",
                        help="a list file of names, one a line (may be given more than once)")
    parser.add_argument("--format", choices=("jsonl", "csv"), default=None,
                        help="the parts' format (default jsonl, or PREV's)")
    parser.add_argument("--overwrite", action="store_true",
                        help="replace an index that OUT holds from an earlier run")
    parser.add_argument("--incremental", metavar="PREV",
                        help="carry over PREV's rows of files unchanged since (same path, size and time)")
    parser.add_argument("--all-keys", action="store_true",
                        help="a column for every TXXX: and WXXX: key (reads every file twice)")
    parser.add_argument("--scheduler", metavar="ADDRESS", help="an existing cluster's scheduler")
    parser.add_argument("--workers", type=int, default=4, metavar="N",
                        help="worker processes of the local cluster (default 4)")
    parser.add_argument("--jobs", type=int, default=None, metavar="N",
                        help="threads reading files in each partition (default 3)")
    parser.add_argument("--partition-size", type=int, default=1000, metavar="N",
                        help="files per partition (default 1000)")
    arguments = parser.parse_args(argv)
    arguments.inputs, arguments.out = arguments.paths[:-1], arguments.paths[-1]
    if not arguments.inputs and not arguments.files_from:
        parser.error("name an INPUT or --files-from LIST before OUT")
    for name in ("workers", "jobs", "partition_size"):
        value = getattr(arguments, name)
        if value is not None and value < 1:
            parser.error(f"--{name.replace('_', '-')} must be at least 1")
    if arguments.incremental is not None and arguments.all_keys:
        parser.error("--all-keys reads every file to find the keys: it cannot be --incremental")
    return arguments


class _Progress:
    """One line on a terminal, rewritten in place: files done, files/s and the estimated
    end, from the parts done against the parts there are; nothing elsewhere."""

    def __init__(self, parts: int, stream: Any) -> None:
        self.parts, self.stream = parts, stream
        self.shown = stream.isatty()
        self.started = time.monotonic()
        self.done_parts = self.files = 0

    def count(self, counts: Counts) -> None:
        self.done_parts += 1
        self.files += counts[0]
        if not self.shown:
            return
        elapsed = max(time.monotonic() - self.started, 1e-9)
        left = elapsed * (self.parts - self.done_parts) / self.done_parts
        self.stream.write(f"\r\033[K{_PROGRAM}: {self.files} files, {self.files / elapsed:.0f} files/s, "
                          f"{self.done_parts} of {self.parts} tasks, about {left:.0f} s left")
        self.stream.flush()

    def say(self, line: str) -> None:
        """A line of its own, above the progress line."""
        self.stream.write(("\r\033[K" if self.shown else "") + line + "\n")
        self.stream.flush()

    def close(self) -> None:
        if self.shown:
            self.stream.write("\r\033[K")
            self.stream.flush()


class _LostWorkerNoise(logging.Filter):
    """Drops what a lost worker leaves behind in asyncio's and the client's logs (a
    connection's future whose TimeoutError or closed comm nobody awaits): the scheduler
    runs its tasks again elsewhere, and the run says so once."""

    def __init__(self) -> None:
        super().__init__()
        self.seen = False

    def filter(self, record: logging.LogRecord) -> bool:
        text = record.getMessage()
        error = record.exc_info[1] if record.exc_info else None
        lost = ("Future exception was never retrieved" in text or "Tried to connect" in text or
                type(error).__name__ in ("TimeoutError", "CommClosedError", "StreamClosedError"))
        if lost:
            self.seen = True
        return not lost


def _run_parts(client: Any, tasks: List[Any], progress: _Progress) -> List[Counts]:
    from distributed import as_completed

    futures = client.compute(tasks)
    order = {future.key: index for index, future in enumerate(futures)}
    results: List[Optional[Counts]] = [None] * len(futures)
    workers = _workers(client)
    said_lost = False
    looked = time.monotonic()
    for future in as_completed(futures):
        counts = future.result()
        results[order[future.key]] = counts
        progress.count(counts)
        # Asking the scheduler costs a round trip: twice a second at most, and at the end.
        if not said_lost and (time.monotonic() - looked > 0.5 or None not in results):
            looked = time.monotonic()
            now = _workers(client)
            if now < workers:
                progress.say(f"{_PROGRAM}: a worker was lost; its parts moved to the others")
                said_lost = True
            workers = now
    return [counts for counts in results if counts is not None]


def _workers(client: Any) -> int:
    return len(client.scheduler_info()["workers"])


def index(arguments: argparse.Namespace, client: Any, staging: str,
          progress_stream: Any) -> Tuple[float, float, Counts, int]:
    """Writes the index into `staging`; returns the times before and after the run,
    (files, read, carried) and the parts."""
    import dask

    from . import dask as reader

    client.run(load_on_worker)
    ready = time.monotonic()
    columns: Tuple[str, ...] = reader.COLUMNS
    jobs = reader.default_jobs(arguments.jobs)
    wanted = reader.wanted_endings(("mp3",))
    names = reader.given_paths(arguments.inputs, "a path")
    lists = reader.given_paths(arguments.files_from, "a list file")
    asked = _inputs(arguments, names, lists, wanted)
    token = uuid.uuid4().hex
    earlier_parts: List[Tuple[str, ...]] = []
    parts: List[Partition] = []
    taken_over = False
    if arguments.incremental is not None:
        previous = read_sidecar(arguments.incremental)
        previous_files = tuple(os.path.join(os.path.abspath(arguments.incremental), entry["name"])
                               for entry in previous["parts"])
        if previous["columns"] != reader.dtypes() or previous["format"] != arguments.format:
            raise Refused(f"{arguments.incremental} has other columns or another format")
        taken_over = previous["asked"] == asked
        if taken_over:
            # The same collection asked for: its partitions still cut it (a range of the
            # walk holds the files made since), each with its own earlier part.
            parts = [_partition_of(entry["partition"]) for entry in previous["parts"]]
            earlier_parts = [(name,) for name in previous_files]
        else:
            earlier_parts = [previous_files]
    if not parts:
        parts = reader.survey(names, lists, arguments.partition_size, wanted, token) or [("files", ())]
        earlier_parts = [earlier_parts[0] if earlier_parts else ()] * len(parts)
    if arguments.all_keys:
        columns = reader.with_user_keys(columns, parts, jobs, wanted, token)
    work = dask.delayed(index_parts, pure=False)
    numbered = list(enumerate(zip(parts, earlier_parts)))
    # Taken over from PREV, most partitions read nothing and take a few ms: a worker's share
    # is one task, so that Dask's own cost a task does not outweigh them.
    size = -(-len(numbered) // _workers(client)) if taken_over else 1
    tasks = [work(numbered[start:start + size], staging, arguments.format, columns, jobs, wanted, token)
             for start in range(0, len(numbered), size)]
    progress = _Progress(len(tasks), progress_stream)
    try:
        counted = _run_parts(client, tasks, progress)
    finally:
        progress.close()
    totals = (sum(c[0] for c in counted), sum(c[1] for c in counted), sum(c[2] for c in counted))
    sidecar = {"version": _SIDECAR_VERSION, "format": arguments.format,
               "columns": reader.dtypes(columns), "asked": asked,
               "files": totals[0], "read": totals[1], "carried": totals[2],
               "parts": [{"name": f"part-{number:05d}.{arguments.format}", "partition": _encoded(part)}
                         for number, part in enumerate(parts)]}
    with open(os.path.join(staging, SIDECAR), "w", encoding="ascii") as stream:
        json.dump(sidecar, stream, indent=None, separators=(",", ":"))
    with open(os.path.join(staging, SUCCESS), "wb"):
        pass
    return ready, time.monotonic(), totals, len(parts)


def _default_format(arguments: argparse.Namespace) -> None:
    if arguments.format is None:
        arguments.format = "jsonl"
        if arguments.incremental is not None:
            arguments.format = read_sidecar(arguments.incremental).get("format", "jsonl")


def main(argv: Optional[Sequence[str]] = None) -> int:
    arguments = parse_arguments(argv)
    try:
        check_out(arguments.out, arguments.overwrite)
        _default_format(arguments)
    except (Refused, OSError) as error:
        print(f"{_PROGRAM}: {error}", file=sys.stderr)
        return 2
    from distributed import Client, LocalCluster

    noise = _LostWorkerNoise()
    for name in ("asyncio", "distributed.client", "distributed.core", "distributed.comm"):
        logging.getLogger(name).addFilter(noise)
    staging = _staging(arguments.out)
    os.mkdir(staging)
    started = time.monotonic()
    try:
        if arguments.scheduler:
            with Client(arguments.scheduler) as client:
                ready, done, totals, parts = index(arguments, client, staging, sys.stderr)
            where = arguments.scheduler
        else:
            with tempfile.TemporaryDirectory(prefix="dask-index-") as scratch, \
                    LocalCluster(n_workers=arguments.workers, threads_per_worker=1, processes=True,
                                 dashboard_address=None, local_directory=scratch) as cluster, \
                    Client(cluster) as client:
                ready, done, totals, parts = index(arguments, client, staging, sys.stderr)
            where = f"a local cluster of {arguments.workers} workers"
        move_into_place(staging, arguments.out)
    except Refused as error:
        print(f"{_PROGRAM}: {error}", file=sys.stderr)
        return 2
    finally:
        if os.path.lexists(staging):
            shutil.rmtree(staging, ignore_errors=True)
    files, read, carried = totals
    print(f"{_PROGRAM}: {files} files ({read} read, {carried} carried over) in {done - ready:.2f} s "
          f"on {where} into {parts} part{'' if parts == 1 else 's'} in {arguments.out} "
          f"({ready - started:.2f} s to connect or start it and load the module on its workers)",
          file=sys.stderr)
    return 0


if __name__ == "__main__":
    # The workers unpickle the tasks' functions by this module's name, not by __main__.
    from mp3summary.index_dask import main as _main

    sys.exit(_main())
