"""Many files read on threads; ctypes lets go of the GIL while the library reads.

What needs the GIL is kept short on the threads: each reads a batch of files in one call,
which lets go of the GIL once for all of them, and copies their joined JSON text. The
texts of a chunk are then parsed, as one array, in the caller. Handing the GIL from
thread to thread once per file cost more than the reading: four threads were slower
than one."""
import ctypes
import itertools
import json
import os
import threading

from . import _names, _reading

# Files read between two parses: enough that the threads' start and the parse are
# small beside the reading, few enough that the texts held stay small.
CHUNK_FILES = 2048


# Files read in one call of the library: few enough that the threads share a chunk
# evenly, enough that the GIL changes hands seldom.
BATCH_FILES = 32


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
    """The JSON texts of the names, a batch of objects joined with "," per item of the
    list (None where memory ran out for the batch), read on `jobs` threads."""
    batches = [names[start:start + BATCH_FILES] for start in range(0, len(names), BATCH_FILES)]
    texts = [None] * len(batches)
    # next() on a shared counter hands each batch to one thread.
    counter = itertools.count()
    failures = []

    def work():
        try:
            for index in counter:
                if index >= len(batches):
                    return
                texts[index] = _reading.batch_text(library, [name for name, _ in batches[index]],
                                                   options_reference)
        except BaseException as error:  # a fault in the module itself, raised in the caller
            failures.append(error)

    threads = min(jobs, len(batches))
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
    return texts, batches


def read_many(library, paths, jobs, options):
    # Every name is checked before any file is read, so a bad argument stops nothing halfway.
    names = [_names.as_bytes(path) for path in paths]
    options_reference = ctypes.byref(options)
    results = []
    for start in range(0, len(names), CHUNK_FILES):
        chunk = names[start:start + CHUNK_FILES]
        texts, batches = _read_texts(library, chunk, jobs, options_reference)
        # null stands for a file the library had no memory for; with_name fills it in.
        joined = b",".join(b",".join([b"null"] * len(batch)) if text is None else text
                           for text, batch in zip(texts, batches))
        parsed = json.loads(b"[" + joined + b"]")
        results.extend(_reading.with_name(result, name_bytes, given)
                       for result, (name_bytes, given) in zip(parsed, chunk))
    return results
