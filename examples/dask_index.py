#!/usr/bin/env python3
"""Indexes a collection of MP3 files on Dask: one row per file (its path, status, common
tags and audio properties), written to the folder OUT as part-00000.jsonl, ... (or
.csv), then _SUCCESS once every part is written.

usage: dask_index.py [--scheduler ADDRESS | --workers N] [--format jsonl|csv] [--overwrite]
                     [--all-keys] [--files-from LIST]... [--partition-size N] [--jobs N]
                     INPUT... OUT

An INPUT folder is walked for files ending in .mp3 (any case), on the workers; any other
INPUT is a file. --files-from names a list file of names, one a line. An OUT that
exists and is not empty is refused unless --overwrite is given, which removes the parts
and _SUCCESS of an earlier index first, and refuses a folder that holds anything else.
Without --scheduler, a local cluster of --workers processes is started for the run;
with it, the run goes to that cluster, whose workers must be able to import mp3summary.
"""
import argparse
import contextlib
import os
import re
import stat
import sys
import tempfile
import time
import uuid

import pandas

import mp3summary.dask

SUCCESS = "_SUCCESS"
# Only these are the indexer's own, and only these does --overwrite remove: the parts,
# _SUCCESS, and a part that a stopped run left half-written under its hidden name.
_OWN_FILE = re.compile(r"part-[0-9]{5,}\.(jsonl|csv)|\.part-[0-9]{5,}\.(jsonl|csv)\.[0-9]+\.[0-9a-f]{32}|"
                       + SUCCESS)


class Refused(Exception):
    """OUT cannot take the index; the message says why."""


def prepare(out, overwrite):
    """Makes OUT ready for the parts: made when missing, and with `overwrite` emptied of
    an earlier index's files; Refused when it holds something else, or anything unless
    `overwrite`."""
    if not os.path.lexists(out):
        os.makedirs(out)
        return
    if not os.path.isdir(out):
        raise Refused(f"{out} exists and is not a folder")
    entries = sorted(os.listdir(out))
    if not entries:
        return
    if not overwrite:
        raise Refused(f"{out} is not empty; --overwrite replaces the index written there before")
    for name in entries:
        if not _OWN_FILE.fullmatch(name) or not stat.S_ISREG(os.lstat(os.path.join(out, name)).st_mode):
            raise Refused(f"{out} holds {name!r}, which is not a part of an index: nothing was "
                          "removed; name a new or empty folder")
    # _SUCCESS goes first, so that a run stopped now leaves no index that looks complete.
    for name in sorted(entries, key=lambda name: name != SUCCESS):
        os.remove(os.path.join(out, name))


def write_part(part, out, output_format, partition_info=None):
    """One partition as OUT/part-NNNNN.FORMAT, written beside it first and then renamed, so
    that a worker stopped halfway leaves no part cut short; returns its row count."""
    name = os.path.join(out, f"part-{partition_info['number']:05d}.{output_format}")
    if output_format == "csv":
        text = part.to_csv(index=False).encode()
    else:
        text = mp3summary.dask.json_lines(part)
    # Hidden, and unique to this attempt: a task run again elsewhere writes its own.
    writing = os.path.join(out, f".{os.path.basename(name)}.{os.getpid()}.{uuid.uuid4().hex}")
    try:
        with open(writing, "wb") as stream:
            stream.write(text)
        os.replace(writing, name)
    except BaseException:
        with contextlib.suppress(OSError):
            os.remove(writing)
        raise
    return pandas.Series([len(part)])


def write_index(frame, out, output_format):
    """The frame's partitions as OUT's parts, then _SUCCESS; returns (files, parts)."""
    counts = frame.map_partitions(write_part, os.path.abspath(out), output_format,
                                  meta=(None, "int64")).compute()
    with open(os.path.join(out, SUCCESS), "wb"):
        pass
    return int(counts.sum()), len(counts)


def load_on_worker():
    """Imports and loads what a partition needs, so that the first files do not pay for it."""
    import mp3summary.dask  # noqa: F401  (the workers' import, not this process's)

    mp3summary.read_bytes(b"")


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("paths", nargs="+", metavar="INPUT... OUT",
                        help="folders to walk or files to read, then the folder for the index")
    parser.add_argument("--files-from", action="append", default=[], metavar="LIST",
                        help="a list file of names, one a line (may be given more than once)")
    parser.add_argument("--format", choices=("jsonl", "csv"), default="jsonl")
    parser.add_argument("--overwrite", action="store_true",
                        help="replace an index that OUT holds from an earlier run")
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
    return arguments


def index(arguments, client):
    """Returns the times before and after the run, and (files, parts)."""
    client.run(load_on_worker)
    ready = time.monotonic()
    frame = mp3summary.dask.read_collection(arguments.inputs, arguments.partition_size,
                                            all_keys=arguments.all_keys,
                                            files_from=arguments.files_from, jobs=arguments.jobs)
    written = write_index(frame, arguments.out, arguments.format)
    return ready, time.monotonic(), written


def main(argv=None):
    arguments = parse_arguments(argv)
    try:
        prepare(arguments.out, arguments.overwrite)
    except (Refused, OSError) as error:
        print(f"dask_index: {error}", file=sys.stderr)
        return 2
    from distributed import Client, LocalCluster

    started = time.monotonic()
    if arguments.scheduler:
        with Client(arguments.scheduler) as client:
            ready, done, written = index(arguments, client)
        where = arguments.scheduler
    else:
        with tempfile.TemporaryDirectory(prefix="dask-index-") as scratch, \
                LocalCluster(n_workers=arguments.workers, threads_per_worker=1, processes=True,
                             dashboard_address=None, local_directory=scratch) as cluster, \
                Client(cluster) as client:
            ready, done, written = index(arguments, client)
        where = f"a local cluster of {arguments.workers} workers"
    files, parts = written
    print(f"dask_index: {files} files in {done - ready:.2f} s on {where} into {parts} "
          f"part{'' if parts == 1 else 's'} in "
          f"{arguments.out} "
          f"({ready - started:.2f} s to connect or start it and load the module on its workers)",
          file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
