"""examples/dask_index.py on local clusters of 2 worker processes over a few hundred
generated files: its rows are what `mp3summary --json` says of the same files."""
import csv
import json
import os
import shutil
import subprocess
import sys

import pytest

from conftest import write_corpus

EXAMPLE = os.environ.get("MP3SUMMARY_DASK_EXAMPLE", "")
COMMON_KEYS = ("title", "artist", "album", "album_artist", "composer", "genre", "date",
               "track", "disc", "comment", "lyrics", "publisher", "copyright",
               "encoded_by", "language", "bpm")
AUDIO_KEYS = ("duration", "bitrate", "sample_rate", "channels")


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
    rows = []
    for line in tool_json(names):
        rows.append({"path": line["file"], "file_bytes": line.get("fileBytes"),
                     "status": line["status"], "error": line.get("error"),
                     **{key: line["tags"].get(key) for key in COMMON_KEYS},
                     **{key: (line["audio"] or {}).get(key) for key in AUDIO_KEYS}})
    return sorted(rows, key=lambda row: row["path"])


def run_example(*arguments):
    done = subprocess.run([sys.executable, EXAMPLE, *arguments], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    return done.stderr


def part_files(out):
    parts = sorted(os.listdir(out))
    assert parts and all(part.endswith(".part") for part in parts), parts
    return [os.path.join(out, part) for part in parts]


def test_on_a_running_cluster_jsonl_rows_match_the_tool(collection, tool_json, tmp_path):
    from distributed import LocalCluster

    root, names = collection
    out = tmp_path / "index"
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                      local_directory=str(tmp_path / "workers")) as cluster:
        said = run_example(str(root), "-o", str(out), "--scheduler", cluster.scheduler_address,
                           "--partition-size", "64")
    assert f"{len(names)} files" in said
    parts = part_files(out)
    assert len(parts) == -(-len(names) // 64)
    rows = [json.loads(line) for part in parts for line in open(part, encoding="utf-8")]
    assert sorted(rows, key=lambda row: row["path"]) == expected_rows(tool_json, names)
    statuses = {row["status"] for row in rows}
    assert {"ok", "no_tag", "not_mp3"} <= statuses


def test_a_local_cluster_writes_csv_parts_from_a_list_file(collection, tool_json, tmp_path):
    _, names = collection
    listed = names[::3]
    list_file = tmp_path / "names.txt"
    list_file.write_bytes(b"".join(os.fsencode(name) + b"\n" for name in listed))
    out = tmp_path / "index-csv"
    said = run_example("--files-from", str(list_file), "-o", str(out), "--format", "csv",
                       "--workers", "2", "--partition-size", "40")
    assert "a local cluster of 2 workers" in said
    rows = []
    for part in part_files(out):
        with open(part, newline="", encoding="utf-8") as stream:
            rows.extend(csv.DictReader(stream))
    # CSV has no null: an absent value is an empty field; numbers are their text.
    expected = [{key: "" if value is None else str(value) for key, value in row.items()}
                for row in expected_rows(tool_json, listed)]
    assert sorted(rows, key=lambda row: row["path"]) == expected
