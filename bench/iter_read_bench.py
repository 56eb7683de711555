#!/usr/bin/env python3
"""Files per second of mp3summary.iter_read (the generator, its results taken one by one
and dropped) against read_many (the list) over the same files of the mixed corpus, from
the page cache: RUNS interleaved runs of each, their medians and the ratio.

usage: iter_read_bench.py GENERATOR [--files N] [--runs N] [--jobs N]
  GENERATOR  mp3reader_bench_files (build-bench/bench/mp3reader_bench_files)
The module, library and compiled extension come from PYTHONPATH, MP3SUMMARY_LIBRARY and
MP3SUMMARY_NATIVE, as for bench/python_bench.py.
"""
import argparse
import gc
import os
import statistics
import subprocess
import tempfile
import time

import mp3summary
from mp3summary import _extension


def timed(work):
    gc.collect()
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("generator")
    parser.add_argument("--files", type=int, default=20000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--jobs", type=int, default=4)
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([arguments.generator, folder, str(arguments.files)], check=True,
                       stdout=subprocess.DEVNULL)
        files = os.path.join(folder, "files")
        paths = sorted(os.path.join(files, name) for name in os.listdir(files))
        mp3summary.read_many(paths, jobs=arguments.jobs)  # the cache warm, the module loaded

        def listed():
            mp3summary.read_many(paths, jobs=arguments.jobs)

        def streamed():
            for _ in mp3summary.iter_read(paths, jobs=arguments.jobs):
                pass

        times = {"read_many": [], "iter_read": []}
        for _ in range(arguments.runs):
            times["read_many"].append(timed(listed))
            times["iter_read"].append(timed(streamed))
    native = "with" if _extension.module() is not None else "without"
    print(f"{len(paths)} files, jobs={arguments.jobs}, {native} the compiled part")
    for name, runs in times.items():
        rates = [len(paths) / seconds for seconds in runs]
        print(f"{name}: {', '.join(f'{rate:,.0f}' for rate in rates)} files/s; "
              f"median {statistics.median(rates):,.0f}")
    ratio = statistics.median(times["read_many"]) / statistics.median(times["iter_read"])
    print(f"iter_read / read_many: {ratio:.3f}x")


if __name__ == "__main__":
    main()
