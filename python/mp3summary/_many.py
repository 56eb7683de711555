"""Many files read on threads, the library's reads done with the GIL let go.

With the compiled extension, threads of its own read the files, touching no Python object,
while the calling thread makes their dicts in C, in order: the GIL never changes hands
between the threads. Without it, Python threads each read a batch of files in one call of
the library, which lets go of the GIL once for all of them, and parse the batch's JSON
text. Handing the GIL from thread to thread once per file cost more than the reading: four
threads were slower than one."""
from __future__ import annotations

import collections
import ctypes
import itertools
import json
import os
import threading
from concurrent.futures import Future, ThreadPoolExecutor
from typing import Callable, Deque, Iterable, Iterator, List, Optional, Tuple, cast

from . import _extension, _library, _names, _reading
from ._types import PathArgument, Result

Named = Tuple[bytes, str]

# Files read in one call of the library: few enough that the threads share a list evenly,
# enough that the GIL changes hands seldom.
BATCH_FILES = 32


# Files a streaming read takes from its iterable at once, and how many such runs it reads
# ahead while the caller takes the results of the first: memory stays a few runs' results
# however many paths come, and the reading never waits for the caller between runs.
STREAM_RUN_FILES = 1024
STREAM_RUNS_AHEAD = 2

# On files in the page cache, more threads than this spend more on handing the GIL
# to one another than they gain; on slow storage a caller may well ask for more.
DEFAULT_JOBS_AT_MOST = 4


def default_jobs() -> int:
    try:
        cpus = len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        cpus = os.cpu_count() or 1
    return max(1, min(DEFAULT_JOBS_AT_MOST, cpus))


def check_jobs(jobs: Optional[int]) -> int:
    if jobs is None:
        return default_jobs()
    if isinstance(jobs, bool) or not isinstance(jobs, int):
        raise TypeError(f"jobs must be an int or None, not {type(jobs).__name__}")
    if jobs < 1:
        raise ValueError(f"jobs must be at least 1, not {jobs}")
    return jobs


def _on_threads(count: int, jobs: int, work: Callable[[int], None]) -> None:
    """work(index) for each index below `count`, on up to `jobs` threads; a fault in the
    module itself is raised again in the caller."""
    counter = itertools.count()  # next() on a shared counter hands each index to one thread
    failures: List[BaseException] = []

    def run() -> None:
        try:
            for index in counter:
                if index >= count or failures:
                    return
                work(index)
        except BaseException as error:
            failures.append(error)

    threads = min(jobs, count)
    if threads <= 1:
        run()
    else:
        workers = [threading.Thread(target=run, name=f"mp3summary-{number}", daemon=True)
                   for number in range(threads)]
        for worker in workers:
            worker.start()
        for worker in workers:
            worker.join()
    if failures:
        raise failures[0]


def _batch_through_json(library: _library.Library, batch: List[Named],
                        options: _library.Options, pictures: bool) -> List[Result]:
    """The dicts of a batch from the library's joined JSON, or file by file for pictures'
    bytes, which the JSON does not hold."""
    if pictures:
        return [_reading.read_path(library, name_bytes, given, options, True)
                for name_bytes, given in batch]
    text = _reading.batch_text(library, [name for name, _ in batch], ctypes.byref(options))
    # null stands for a file the library had no memory for; with_name fills it in.
    parsed: List[Optional[Result]] = (cast(List[Optional[Result]], json.loads(b"[" + text + b"]"))
                                      if text is not None else [None] * len(batch))
    return [_reading.with_name(library, result, name_bytes, given, _reading.wants_raw(options))
            for result, (name_bytes, given) in zip(parsed, batch)]


def read_many(library: _library.Library, paths: Iterable[PathArgument], jobs: int,
              options: _library.Options, pictures: bool = False) -> List[Result]:
    # Every name is checked before any file is read, so a bad argument stops nothing halfway.
    names = [_names.as_bytes(path) for path in paths]
    return _read(library, names, jobs, options, pictures)


def _read(library: _library.Library, names: List[Named], jobs: int, options: _library.Options,
          pictures: bool) -> List[Result]:
    _reading.failure_shape(library)
    native = _extension.functions(library)
    if native is not None:
        # The extension's own threads read, while this one makes the dicts.
        encoded, givens = zip(*names) if names else ((), ())
        made: List[Optional[Result]] = _extension.module().read_paths(
            native, encoded, givens, ctypes.addressof(options), pictures, jobs)
        if None not in made:
            return cast(List[Result], made)
        raw = _reading.wants_raw(options)
        return [_reading.with_name(library, result, name_bytes, given, raw) if result is None else result
                for result, (name_bytes, given) in zip(made, names)]
    batches = [names[start:start + BATCH_FILES] for start in range(0, len(names), BATCH_FILES)]
    results: List[List[Result]] = [[] for _ in batches]

    def work(index: int) -> None:
        results[index] = _batch_through_json(library, batches[index], options, pictures)

    _on_threads(len(batches), jobs, work)
    return [result for batch in results for result in batch]


def iter_read(library: _library.Library, paths: Iterable[PathArgument], jobs: int,
              options: _library.Options, pictures: bool = False) -> Iterator[Result]:
    """The summaries of `paths` in their order, as they are read: runs of files taken from
    the iterable as the results are taken, a few runs read ahead on one thread of its own
    (itself reading on `jobs` threads). A bad name raises when its run is reached."""
    pending = iter(paths)
    ahead: Deque["Future[List[Result]]"] = collections.deque()
    with ThreadPoolExecutor(1, thread_name_prefix="mp3summary-stream") as pool:
        try:
            while True:
                while len(ahead) <= STREAM_RUNS_AHEAD:
                    run = [_names.as_bytes(path) for path in itertools.islice(pending, STREAM_RUN_FILES)]
                    if not run:
                        break
                    ahead.append(pool.submit(_read, library, run, jobs, options, pictures))
                if not ahead:
                    return
                yield from ahead.popleft().result()
        finally:
            # A caller that stops early (or a bad name) leaves runs not yet read: dropped.
            for future in ahead:
                future.cancel()
