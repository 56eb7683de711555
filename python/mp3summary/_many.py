"""Many files read on threads; ctypes lets go of the GIL while the library reads."""
import itertools
import os
import threading

from . import _names, _reading


def default_jobs():
    try:
        return len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


def check_jobs(jobs):
    if jobs is None:
        return default_jobs()
    if isinstance(jobs, bool) or not isinstance(jobs, int):
        raise TypeError(f"jobs must be an int or None, not {type(jobs).__name__}")
    if jobs < 1:
        raise ValueError(f"jobs must be at least 1, not {jobs}")
    return jobs


def read_many(library, paths, jobs, options):
    # Every name is checked before any file is read, so a bad argument stops nothing halfway.
    names = [_names.as_bytes(path) for path in paths]
    results = [None] * len(names)
    # next() on a shared counter hands each index to one thread: cheaper per file
    # than a future per file, which would cost about as much as the read itself.
    counter = itertools.count()
    failures = []

    def work():
        try:
            for index in counter:
                if index >= len(names):
                    return
                name_bytes, given = names[index]
                results[index] = _reading.read_path(library, name_bytes, given, options)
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
    return results
