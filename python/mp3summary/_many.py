"""Many files read on threads; ctypes lets go of the GIL while the library reads.

What needs the GIL is kept short on the threads: they only read and copy each file's
JSON text. The texts of a chunk are then parsed, as one array, in the caller, so the
threads' turns with the GIL stay short and few of them wait for it."""
import ctypes
import itertools
import json
import os
import threading

from . import _names, _reading

# Files read between two parses: enough that the threads' start and the parse are
# small beside the reading, few enough that the texts held stay small.
CHUNK_FILES = 2048


# On files in the page cache, more threads than this spend more on handing the GIL
# to one another than they gain; on slow storage a caller may well ask for more.
DEFAULT_JOBS_AT_MOST = 4


def default_jobs():
    try:
        cpus = len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        cpus = os.cpu_count() or 1
    return max(1, min(DEFAULT_JOBS_AT_MOST, cpus))


def check_jobs(jobs):
    if jobs is None:
        return default_jobs()
    if isinstance(jobs, bool) or not isinstance(jobs, int):
        raise TypeError(f"jobs must be an int or None, not {type(jobs).__name__}")
    if jobs < 1:
        raise ValueError(f"jobs must be at least 1, not {jobs}")
    return jobs


def _read_texts(library, names, jobs, options_reference):
    """The JSON text of each name (None where memory ran out), read on `jobs` threads."""
    texts = [None] * len(names)
    # next() on a shared counter hands each index to one thread: cheaper per file
    # than a future per file, which would cost about as much as the read itself.
    counter = itertools.count()
    failures = []

    def work():
        try:
            for index in counter:
                if index >= len(names):
                    return
                texts[index] = _reading.path_text(library, names[index][0], options_reference)
        except BaseException as error:  # a fault in the module itself, raised in the caller
            failures.append(error)

    threads = min(jobs, len(names))
    if threads <= 1:
        work()
    else:
        workers = [threading.Thread(target=work, name=f"mp3summary-{number}", daemon=True)
                   for number in range(threads)]
        for worker in workers:
            worker.start()
        for worker in workers:
            worker.join()
    if failures:
        raise failures[0]
    return texts


def read_many(library, paths, jobs, options):
    # Every name is checked before any file is read, so a bad argument stops nothing halfway.
    names = [_names.as_bytes(path) for path in paths]
    options_reference = ctypes.byref(options)
    results = []
    for start in range(0, len(names), CHUNK_FILES):
        chunk = names[start:start + CHUNK_FILES]
        texts = _read_texts(library, chunk, jobs, options_reference)
        # null stands for a file the library had no memory for; with_name fills it in.
        joined = b",".join(b"null" if text is None else text for text in texts)
        parsed = json.loads(b"[" + joined + b"]")
        results.extend(_reading.with_name(result, name_bytes, given)
                       for result, (name_bytes, given) in zip(parsed, chunk))
    return results
