"""examples/dask_index.py over a few hundred generated files, on local clusters of 2
worker processes: its rows are what `mp3summary --json` says of the same files, its parts
are part-NNNNN.jsonl or .csv with _SUCCESS last, and an OUT that is not empty is refused
unless --overwrite replaces an earlier index there."""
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
    assert names[0] == "_SUCCESS", names
    parts = names[1:]
    assert parts == [f"part-{number:05d}.{extension}" for number in range(len(parts))], names
    return [os.path.join(out, part) for part in parts]


def rounded(rows):
    for row in rows:
        if row["duration"] is not None:
            row["duration"] = round(float(row["duration"]), 6)
    return rows


def test_on_a_running_cluster_jsonl_rows_match_the_tool(collection, tool_json, tmp_path):
    import dask.dataframe
    from distributed import Client, LocalCluster

    from mp3summary.dask import dtypes, read_collection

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
        assert rounded(sorted(rows, key=lambda row: row["path"])) == want
        assert {"ok", "no_tag", "not_mp3"} <= {row["status"] for row in rows}
        # Dask reads the index back, with the columns' own types.
        with Client(cluster):
            back = dask.dataframe.read_json(os.path.join(out, "*.jsonl"), lines=True,
                                            dtype=dtypes(), convert_dates=False)
            assert back.dtypes.to_dict() == read_collection(root).dtypes.to_dict()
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
    assert said.startswith("dask_index: ")
    assert {path: path.read_bytes() if path.is_file() else None
            for path in [out, *out.glob("*")]} == kept


def test_read_collection_rows_are_the_indexers_rows(collection, tool_json):
    import dask

    from mp3summary.dask import read_collection

    root, names = collection
    with dask.config.set(scheduler="sync"):
        rows = frame_rows(read_collection(root, partition_size=50).compute())
    assert rounded(sorted(rows, key=lambda row: row["path"])) == rounded(expected_rows(tool_json, names))
