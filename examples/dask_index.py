#!/usr/bin/env python3
"""Indexes a collection of MP3 files on Dask: one row per file with its path, status
and common tags, written to OUT as Dask's numbered parts in JSON Lines or CSV.

usage: dask_index.py PATH... [--files-from FILE] [-o OUT] [--format jsonl|csv]
                     [--scheduler ADDRESS] [--workers N] [--jobs N] [--partition-size N]

A folder is walked for files ending in .mp3 (any case); any other PATH is taken as a
file. --files-from reads one name a line ("-" for standard input). Without
--scheduler, a local cluster of --workers processes is started for the run; with it,
the run goes to that cluster, whose workers must be able to import mp3summary.
"""
import argparse
import os
import re
import sys
import tempfile
import time

import dask.bag
import pandas

import mp3summary

# Keys of libmp3summary's key table, each as its display string (a key's several values,
# "values" in the JSON, joined with "/"); every other tag key is left out of the table.
COMMON_KEYS = ("title", "artist", "album", "album_artist", "composer", "genre", "date",
               "track", "disc", "comment", "lyrics", "publisher", "copyright",
               "encoded_by", "language", "bpm")
# The audio's properties, None where no frame was found.
AUDIO_KEYS = ("duration", "bitrate", "sample_rate", "channels")
COLUMNS = ("path", "file_bytes", "status", "error") + COMMON_KEYS + AUDIO_KEYS
_ESCAPED_BYTE = re.compile("[\udc80-\udcff]")


def shown_name(path):
    """The name as `mp3summary --json` shows it, and its bytes as hex when it is not
    UTF-8 (each undecodable byte is one U+FFFD, so the row stays valid UTF-8 text)."""
    if isinstance(path, bytes):
        path = os.fsdecode(path)
    if not _ESCAPED_BYTE.search(path):
        return path, None
    return _ESCAPED_BYTE.sub("\ufffd", path), os.fsencode(path).hex()


def row(result):
    path, file_bytes = shown_name(result["file"])
    tags = result["tags"]
    values = [path, file_bytes, result["status"], result.get("error")]
    audio = result.get("audio") or {}
    return tuple(values + [tags.get(key) for key in COMMON_KEYS] + [audio.get(key) for key in AUDIO_KEYS])


def read_partition(paths, jobs):
    """One partition of the bag: its files read on `jobs` threads in this worker."""
    return [row(result) for result in mp3summary.read_many(list(paths), jobs=jobs)]


def load_on_worker():
    """Imports and loads what a partition needs, so that the first files do not pay for it."""
    mp3summary.read_bytes(b"")
    pandas.DataFrame()


def walk(folder):
    for directory, subfolders, files in os.walk(folder):
        subfolders.sort()
        for name in sorted(files):
            if name.lower().endswith(".mp3"):
                yield os.path.join(directory, name)


def listed_names(list_file):
    # Read as bytes: a list may hold names that are not UTF-8.
    stream = sys.stdin.buffer if list_file == "-" else open(list_file, "rb")
    with stream:
        for line in stream:
            line = line.rstrip(b"\r\n")
            if line:
                yield os.fsdecode(line)


def file_list(paths, list_file):
    names = []
    for path in paths:
        names.extend(walk(path) if os.path.isdir(path) else [path])
    if list_file is not None:
        names.extend(listed_names(list_file))
    return names


def index(names, out, output_format, jobs, partition_size):
    """The graph: a bag over the names, each partition read with read_many, then a
    DataFrame written part by part. Returns the part files' names."""
    partitions = max(1, -(-len(names) // partition_size))
    bag = dask.bag.from_sequence(names, npartitions=partitions)
    rows = bag.map_partitions(read_partition, jobs)
    meta = pandas.DataFrame({column: pandas.Series(dtype=object) for column in COLUMNS})
    frame = rows.to_dataframe(meta=meta)
    if output_format == "csv":
        return frame.to_csv(out, index=False)
    return frame.to_json(out, orient="records", lines=True, force_ascii=False)


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("paths", nargs="*", metavar="PATH", help="an MP3 file, or a folder to walk")
    parser.add_argument("--files-from", metavar="FILE", help="a list of names, one a line ('-': stdin)")
    parser.add_argument("-o", "--out", default="mp3-index", metavar="OUT",
                        help="the folder the parts are written to (default: mp3-index)")
    parser.add_argument("--format", choices=("jsonl", "csv"), default="jsonl")
    parser.add_argument("--scheduler", metavar="ADDRESS", help="an existing cluster's scheduler")
    parser.add_argument("--workers", type=int, default=4, metavar="N",
                        help="worker processes of the local cluster (default 4)")
    parser.add_argument("--jobs", type=int, default=4, metavar="N",
                        help="threads reading files in each partition (default 4)")
    parser.add_argument("--partition-size", type=int, default=1000, metavar="N",
                        help="files per partition (default 1000)")
    arguments = parser.parse_args(argv)
    if not arguments.paths and arguments.files_from is None:
        parser.error("name a PATH or --files-from FILE")
    for name in ("workers", "jobs", "partition_size"):
        if getattr(arguments, name) < 1:
            parser.error(f"--{name.replace('_', '-')} must be at least 1")
    return arguments


def main(argv=None):
    arguments = parse_arguments(argv)
    from distributed import Client, LocalCluster

    names = file_list(arguments.paths, arguments.files_from)
    started = time.monotonic()
    if arguments.scheduler:
        with Client(arguments.scheduler) as client:
            client.run(load_on_worker)
            ready = time.monotonic()
            parts = index(names, arguments.out, arguments.format, arguments.jobs,
                          arguments.partition_size)
        where = arguments.scheduler
    else:
        with tempfile.TemporaryDirectory(prefix="dask-index-") as scratch, \
                LocalCluster(n_workers=arguments.workers, threads_per_worker=1, processes=True,
                             dashboard_address=None, local_directory=scratch) as cluster, \
                Client(cluster) as client:
            client.run(load_on_worker)
            ready = time.monotonic()
            parts = index(names, arguments.out, arguments.format, arguments.jobs,
                          arguments.partition_size)
        where = f"a local cluster of {arguments.workers} workers"
    done = time.monotonic()
    print(f"dask_index: {len(names)} files in {done - ready:.2f} s on {where} "
          f"({ready - started:.2f} s to connect or start it and load the module on its workers); {len(parts)} parts in {arguments.out}",
          file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
