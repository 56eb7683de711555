"""The Dask indexer (mp3summary-index, run as examples/dask_index.py) over a few hundred
generated files, on local clusters of 2 worker processes: its rows are what `mp3summary
--json` says of the same files, with their size and time and without missing values; its
parts are part-NNNNN.jsonl or .csv with _index.json and _SUCCESS; an OUT that is not empty
is refused unless --overwrite replaces an earlier index there, whole even when the run is
killed; --incremental reads only what changed; read_index reads any index back."""
import csv
import json
import os
import shutil
import subprocess
import sys

import pytest

from conftest import frame_rows, index_row, write_corpus

EXAMPLE = os.environ.get("MP3SUMMARY_DASK_EXAMPLE", "")


@pytest.fixture(scope="module")
def collection(tmp_path_factory, corpus_writer, samples):
    """A folder of 300 corpus files, the samples in a subfolder, one name that is not
    UTF-8 and one file that is not an MP3. Returns (folder, its .mp3 names)."""
    root = tmp_path_factory.mktemp("collection")
    write_corpus(corpus_writer, root, 300)
    shutil.rmtree(root / "floor")
    (root / "samples").mkdir()
    for path in samples:
        shutil.copy(path, root / "samples")
    shutil.copyfile(samples[0], os.path.join(os.fsencode(str(root)), b"samples/caf\xe9.mp3"))
    (root / "samples" / "notes.MP3").write_text("not audio\n" * 100)
    names = sorted(os.path.join(directory, name) for directory, _, files in os.walk(str(root))
                   for name in files if name.lower().endswith(".mp3"))
    assert len(names) > 300
    return root, names


def expected_rows(tool_json, names):
    return sorted((index_row(line) for line in tool_json(names)), key=lambda row: row["path"])


def run_example(*arguments, status=0):
    done = subprocess.run([sys.executable, EXAMPLE, *map(str, arguments)], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, timeout=300)
    assert done.returncode == status, done.stderr
    return done.stderr


def part_files(out, extension):
    names = sorted(os.listdir(out))
    assert names[:2] == ["_SUCCESS", "_index.json"], names
    parts = names[2:]
    assert parts == [f"part-{number:05d}.{extension}" for number in range(len(parts))], names
    return [os.path.join(out, part) for part in parts]


def rounded(rows):
    for row in rows:
        if row.get("duration") is not None:
            row["duration"] = round(float(row["duration"]), 6)
    return rows


def present(rows):
    """Rows as a JSON part holds them: the missing values left out."""
    return [{key: value for key, value in row.items() if value is not None} for row in rows]


def index_rows(out):
    """An index read back by read_index, as dicts sorted by path."""
    import dask

    from mp3summary.dask import read_index
    with dask.config.set(scheduler="sync"):
        return rounded(sorted(frame_rows(read_index(out).compute()), key=lambda row: row["path"]))


def test_on_a_running_cluster_jsonl_rows_match_the_tool(collection, tool_json, tmp_path):
    from distributed import Client, LocalCluster

    from mp3summary.dask import dtypes, read_collection, read_index

    root, names = collection
    out = tmp_path / "index"
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                      local_directory=str(tmp_path / "workers")) as cluster:
        said = run_example(root, out, "--scheduler", cluster.scheduler_address,
                           "--partition-size", "64")
        assert f"{len(names)} files" in said
        parts = part_files(out, "jsonl")
        assert len(parts) >= -(-len(names) // 64)
        rows = [json.loads(line) for part in parts for line in open(part, encoding="utf-8")]
        want = rounded(expected_rows(tool_json, names))
        assert rounded(sorted(rows, key=lambda row: row["path"])) == present(want)
        assert {"ok", "no_tag", "not_mp3"} <= {row["status"] for row in rows}
        # Dask reads the index back, with the columns' own types.
        with Client(cluster):
            back = read_index(out)
            assert back.dtypes.to_dict() == read_collection(root).dtypes.to_dict() == dtypes()
            back = back.compute()
        assert rounded(sorted(frame_rows(back), key=lambda row: row["path"])) == want


def test_a_local_cluster_writes_csv_parts_from_a_list_file(collection, tool_json, tmp_path):
    _, names = collection
    listed = names[::3]
    list_file = tmp_path / "names.txt"
    list_file.write_bytes(b"".join(os.fsencode(name) + b"\n" for name in listed))
    out = tmp_path / "index-csv"
    said = run_example("--files-from", list_file, out, "--format", "csv", "--workers", "2",
                       "--partition-size", "40")
    assert "a local cluster of 2 workers" in said
    rows = []
    for part in part_files(out, "csv"):
        with open(part, newline="", encoding="utf-8") as stream:
            rows.extend(csv.DictReader(stream))
    # CSV has no null: an absent value is an empty field; numbers and booleans are their text.
    expected = [{key: "" if value is None else str(value) for key, value in row.items()}
                for row in expected_rows(tool_json, listed)]
    assert sorted(rows, key=lambda row: row["path"]) == expected


def test_overwrite_replaces_an_earlier_index_and_its_stale_parts(collection, tmp_path):
    root, names = collection
    out = tmp_path / "index"
    run_example(root / "samples", out, "--workers", "1", "--partition-size", "1")
    assert len(part_files(out, "jsonl")) > 2
    before = sorted(os.listdir(out))
    said = run_example(root / "samples", out, "--workers", "1", status=2)
    assert "not empty" in said and "--overwrite" in said
    assert sorted(os.listdir(out)) == before
    run_example(root / "samples", out, "--workers", "1", "--format", "csv", "--overwrite")
    # One part now: none of the earlier run's is left to add its rows again.
    (part,) = part_files(out, "csv")
    with open(part, newline="", encoding="utf-8") as stream:
        paths = [row["path"] for row in csv.DictReader(stream)]
    assert len(paths) == len(set(paths)) == len([name for name in names if "/samples/" in name])


@pytest.mark.parametrize("case", ["foreign file", "folder among parts", "not a folder"])
def test_an_out_that_is_not_an_index_is_refused_and_left_alone(collection, tmp_path, case):
    root, _ = collection
    out = tmp_path / "out"
    if case == "not a folder":
        out.write_text("mine")
    else:
        out.mkdir()
        (out / "part-00000.jsonl").write_text("{}\n")
        (out / "_SUCCESS").touch()
        if case == "foreign file":
            (out / "notes.txt").write_text("mine")
        else:
            (out / "part-00001.jsonl").mkdir()
    kept = {path: path.read_bytes() if path.is_file() else None for path in [out, *out.glob("*")]}
    said = run_example(root / "samples", out, "--overwrite", status=2)
    assert said.startswith("mp3summary-index: ")
    assert {path: path.read_bytes() if path.is_file() else None
            for path in [out, *out.glob("*")]} == kept


def test_read_collection_rows_are_the_indexers_rows(collection, tool_json):
    import dask

    from mp3summary.dask import read_collection

    root, names = collection
    with dask.config.set(scheduler="sync"):
        rows = frame_rows(read_collection(root, partition_size=50).compute())
    assert rounded(sorted(rows, key=lambda row: row["path"])) == rounded(expected_rows(tool_json, names))


def counts(said):
    """(files, read, carried over) from the indexer's closing line."""
    import re
    found = re.search(r"(\d+) files \((\d+) read, (\d+) carried over\)", said)
    assert found, said
    return tuple(int(number) for number in found.groups())


@pytest.mark.parametrize("sidecar", [True, False])
def test_read_index_gives_the_columns_types_whatever_each_part_holds(tmp_path, sidecar):
    from mp3summary.dask import COLUMNS, dtypes, read_index
    # A part whose every error is missing, one whose date is "1978" (which pandas would
    # take for a time) and whose error is there; the same rows as JSON Lines and as CSV.
    rows = [[{"path": "/a.mp3", "size": 10, "mtime_ns": 1799016633664442864, "status": "ok",
              "title": "A", "date": "2001", "duration": 1.5, "bitrate": 128000,
              "sample_rate": 44100, "channels": 2, "pictures": 1, "front_cover": True},
             {"path": "/b.mp3", "size": 11, "mtime_ns": 1799016633664442865, "status": "no_tag",
              "pictures": 0, "front_cover": False}],
            [{"path": "/c\ufffd.mp3", "file_bytes": "2f63e92e6d7033", "status": "io_error",
              "error": "No such file or directory", "pictures": 0, "front_cover": False},
             {"path": "/d.mp3", "size": 12, "mtime_ns": 5, "status": "ok", "date": "1978",
              "track": "07", "pictures": 0, "front_cover": False}]]
    full = [{name: row.get(name) for name in COLUMNS} for part in rows for row in part]
    for extension in ("jsonl", "csv"):
        out = tmp_path / extension
        out.mkdir()
        for number, part in enumerate(rows):
            name = out / f"part-{number:05d}.{extension}"
            if extension == "jsonl":
                name.write_text("".join(json.dumps(row) + "\n" for row in part), encoding="utf-8")
            else:
                with open(name, "w", newline="", encoding="utf-8") as stream:
                    writer = csv.writer(stream, lineterminator="\n")
                    writer.writerow(COLUMNS)
                    for row in part:
                        writer.writerow(["" if row.get(key) is None else row[key] for key in COLUMNS])
        if sidecar:
            (out / "_index.json").write_text(json.dumps({
                "version": 1, "format": extension, "columns": dtypes(),
                "parts": [{"name": f"part-{number:05d}.{extension}"} for number in range(len(rows))]}))
        frame = read_index(str(out))
        assert frame.dtypes.to_dict() == dtypes()
        back = frame.compute()
        assert back.dtypes.to_dict() == dtypes(), extension
        assert frame_rows(back) == full, extension


def test_an_incremental_run_reads_only_what_changed_and_equals_a_fresh_run(collection, tmp_path):
    root, _ = collection
    tree = tmp_path / "tree"
    shutil.copytree(root / "files", tree / "files")
    shutil.copytree(root / "samples", tree / "samples")
    first = tmp_path / "first"
    said = run_example(tree, first, "--workers", "2", "--partition-size", "64")
    files, read, carried = counts(said)
    assert read == files and carried == 0
    kept = {path.name: path.read_bytes() for path in first.iterdir()}

    # One file changed (its time), one added, one removed.
    touched = sorted((tree / "files").glob("*.mp3"))[5]
    os.utime(touched, ns=(touched.stat().st_atime_ns, touched.stat().st_mtime_ns + 10 ** 9))
    sorted((tree / "files").glob("*.mp3"))[-1].unlink()
    shutil.copyfile(sorted((tree / "samples").glob("*.mp3"))[0], tree / "files" / "added.mp3")

    fresh = tmp_path / "fresh"
    run_example(tree, fresh, "--workers", "2", "--partition-size", "64")
    for out, arguments in ((tmp_path / "second", ()), (first, ("--overwrite",))):
        # Into another folder (PREV left as it was), then over PREV itself.
        said = run_example(tree, out, "--workers", "2", "--partition-size", "64",
                           "--incremental", first, *arguments)
        assert counts(said) == (files, 2, files - 2), said
        if out != first:
            assert {path.name: path.read_bytes() for path in first.iterdir()} == kept
        assert index_rows(out) == index_rows(fresh)
    # With other partitions than PREV's (another size): still only the changed files read.
    said = run_example(tree, tmp_path / "third", "--workers", "2", "--partition-size", "50",
                       "--incremental", fresh)
    assert counts(said) == (files, 0, files)
    assert index_rows(tmp_path / "third") == index_rows(fresh)


def test_a_killed_overwrite_leaves_the_old_index_whole(collection, tmp_path):
    import signal
    import time
    root, _ = collection
    out = tmp_path / "index"
    run_example(root / "samples", out, "--workers", "1")
    before = index_rows(out)
    kept = {path.name: path.read_bytes() for path in out.iterdir()}
    run = subprocess.Popen([sys.executable, EXAMPLE, root, out, "--overwrite", "--workers", "2",
                            "--partition-size", "2"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        # Killed, workers and all, once the new index has begun to be written beside the old.
        deadline = time.monotonic() + 120
        while not list(tmp_path.glob(".index.writing-*/part-*")) and time.monotonic() < deadline:
            assert run.poll() is None, "the run ended before it was killed"
            time.sleep(0.01)
    finally:
        os.killpg(run.pid, signal.SIGKILL)
        run.wait()
    assert list(tmp_path.glob(".index.writing-*/part-*")), "no part was written before the kill"
    assert {path.name: path.read_bytes() for path in out.iterdir()} == kept
    assert index_rows(out) == before


def test_progress_is_one_line_rewritten_on_a_terminal_and_nothing_elsewhere(collection, tmp_path):
    import pty
    root, _ = collection
    reading, writing = pty.openpty()
    run = subprocess.Popen([sys.executable, EXAMPLE, root / "samples", tmp_path / "on-terminal",
                            "--workers", "1", "--partition-size", "2"],
                           stdout=subprocess.DEVNULL, stderr=writing)
    os.close(writing)
    shown = b""
    while True:
        try:
            chunk = os.read(reading, 4096)
        except OSError:  # the terminal's other end closed
            break
        if not chunk:
            break
        shown += chunk
    assert run.wait(timeout=300) == 0, shown
    os.close(reading)
    text = shown.decode("utf-8", "replace")
    updates = [piece for piece in text.split("\r\x1b[K") if "files/s" in piece]
    assert len(updates) >= 2 and all("\n" not in piece.split("files/s")[0] for piece in updates), text
    assert "about" in updates[-1] and "s left" in updates[-1], text
    # Into a file: no progress at all.
    said = run_example(root / "samples", tmp_path / "in-file", "--workers", "1", "--partition-size", "2")
    assert "files/s" not in said and "\r" not in said, said


def test_an_incremental_run_carries_csv_rows_over_as_they_were_written(collection, tmp_path):
    root, _ = collection
    first = tmp_path / "first"
    files, _, _ = counts(run_example(root / "samples", first, "--workers", "1", "--format", "csv"))
    again = tmp_path / "again"
    # The format is PREV's unless asked; another one is refused.
    assert counts(run_example(root / "samples", again, "--workers", "1", "--incremental", first)) == \
        (files, 0, files)
    assert [path.read_bytes() for path in sorted(again.glob("part-*.csv"))] == \
        [path.read_bytes() for path in sorted(first.glob("part-*.csv"))]
    said = run_example(root / "samples", tmp_path / "other", "--workers", "1", "--format", "jsonl",
                       "--incremental", first, status=2)
    assert "another format" in said
