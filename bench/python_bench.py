#!/usr/bin/env python3
"""Files per second of mp3summary.read_many against mutagen, in one process, over the
mixed corpus written to files (warm cache): medians of interleaved runs, and ratios.

usage: python_bench.py GENERATOR [--files N] [--runs N] [--jobs N] [--folder DIR]
  GENERATOR  mp3reader_bench_files (build-bench/bench/mp3reader_bench_files)
The module and library come from PYTHONPATH and MP3SUMMARY_LIBRARY (or an install).
"""
import argparse
import concurrent.futures
import ctypes
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

import mp3summary
from mp3summary import _library, _many, _names

try:
    import mutagen.id3
except ImportError:
    mutagen = None


def read_with_mutagen(path):
    """Every ID3v2 frame (ID3v1 too, where mutagen merges it) made text, as a tag
    reader's user would ask for it."""
    try:
        tags = mutagen.id3.ID3(path)
    except mutagen.id3.ID3NoHeaderError:
        return []
    return [str(frame) for frame in tags.values()]


def contenders(jobs, threads_for_mutagen):
    def library_serial(paths):
        return mp3summary.read_many(paths, jobs=1)

    def library_threads(paths):
        return mp3summary.read_many(paths, jobs=jobs)

    # The threads' share alone (read and copy each batch's JSON text, no dicts made), to show
    # how far the reading itself goes on threads.
    library = _library.default()
    options = library.options(None, None)

    def texts_only(count):
        def read(paths):
            names = [_names.as_bytes(path) for path in paths]
            return _many._read_texts(library, names, count, ctypes.byref(options))[0]
        return read

    # And the GIL's share alone: the dicts made from texts already read.
    held_texts = {}

    def parse_only(paths):
        key = tuple(paths)
        if key not in held_texts:
            held_texts.clear()
            held_texts[key] = texts_only(1)(paths)
        return [json.loads(b"[" + text + b"]") for text in held_texts[key]]

    found = {"read_many jobs=1": library_serial, f"read_many jobs={jobs}": library_threads,
             "texts only jobs=1": texts_only(1), f"texts only jobs={jobs}": texts_only(jobs),
             "json.loads of the texts only": parse_only}
    if mutagen is not None:
        found["mutagen"] = lambda paths: [read_with_mutagen(path) for path in paths]
        if threads_for_mutagen:
            def mutagen_threads(paths):
                with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
                    return list(pool.map(read_with_mutagen, paths, chunksize=64))
            found[f"mutagen {jobs} threads"] = mutagen_threads
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("generator")
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--folder")
    parser.add_argument("--scaling", action="store_true",
                        help="also time read_many with 2, 8 and 16 threads")
    arguments = parser.parse_args()

    with tempfile.TemporaryDirectory() as scratch:
        folder = arguments.folder or scratch
        last = os.path.join(folder, "files", f"{arguments.files - 1:05d}.mp3")
        if not os.path.exists(last):
            subprocess.run([arguments.generator, folder, str(arguments.files)], check=True)
        paths = [os.path.join(folder, "files", f"{index:05d}.mp3") for index in range(arguments.files)]
        if mutagen is None:
            print("python_bench.py: mutagen not found (python3-mutagen); its row is left out",
                  file=sys.stderr)

        timed = contenders(arguments.jobs, True)
        if arguments.scaling:
            for jobs in (2, 8, 16):
                timed[f"read_many jobs={jobs}"] = (lambda count: lambda p: mp3summary.read_many(p, jobs=count))(jobs)
        for read in timed.values():  # warm-up: the files in the page cache, the module loaded
            read(paths)
        statuses = {result["status"] for result in mp3summary.read_many(paths)}
        rates = {name: [] for name in timed}
        order = list(timed)
        for _ in range(arguments.runs):
            random.shuffle(order)  # the machine's drift falls on every contender alike
            for name in order:
                started = time.perf_counter()
                timed[name](paths)
                rates[name].append(len(paths) / (time.perf_counter() - started))

    medians = {name: statistics.median(values) for name, values in rates.items()}
    print(f"{arguments.files} files of the mixed corpus, {arguments.runs} interleaved runs, "
          f"medians; statuses {sorted(statuses)}; Python {sys.version.split()[0]}, "
          f"{os.cpu_count()} CPUs")
    for name in sorted(medians, key=lambda key: -medians[key]):
        spread = f"{min(rates[name]):.0f}-{max(rates[name]):.0f}"
        print(f"  {name:24} {medians[name]:10.0f} files/s  (runs {spread})")
    serial, threaded = medians["read_many jobs=1"], medians[f"read_many jobs={arguments.jobs}"]
    print(f"| read_many jobs=1 files/s | read_many jobs={arguments.jobs} files/s | "
          f"mutagen files/s | jobs=1 / mutagen | jobs={arguments.jobs} / mutagen | "
          f"jobs={arguments.jobs} / jobs=1 |")
    print("| ---: | ---: | ---: | ---: | ---: | ---: |")
    if "mutagen" in medians:
        peer = medians["mutagen"]
        print(f"| {serial:.0f} | {threaded:.0f} | {peer:.0f} | {serial / peer:.2f}x | "
              f"{threaded / peer:.2f}x | {threaded / serial:.2f}x |")
    else:
        print(f"| {serial:.0f} | {threaded:.0f} | not installed | - | - | {threaded / serial:.2f}x |")


if __name__ == "__main__":
    main()
