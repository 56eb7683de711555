"""mp3summary.dask.read_collection on the synchronous scheduler: a walked folder gives
the rows of `mp3summary --json -r`, in its order and each file once, for any partition
size, read by the extension or through ctypes; list files, columns, the TXXX/WXXX keys,
and a graph that names no file but where a partition starts; json_lines writes the rows
that pandas' to_json writes."""
import json
import os
import pickle
import re
import shutil
import subprocess
import sys

import dask
import pytest

from conftest import frame_rows, index_row, write_corpus

from mp3summary import dask as mdask
from mp3summary._key_table import COMMON_KEYS


@pytest.fixture(autouse=True)
def synchronous():
    with dask.config.set(scheduler="sync"):
        yield


@pytest.fixture(scope="module")
def tree(tmp_path_factory, corpus_writer, samples):
    """Files at the root among folders, nested folders, a name that is not UTF-8, a text
    named .MP3, a FIFO, a dangling link, a link to a folder and a file named only .mp3."""
    root = tmp_path_factory.mktemp("tree")
    write_corpus(corpus_writer, root / "b", 90)
    deep = root / "c" / "d" / "e"
    deep.mkdir(parents=True)
    for path in samples:
        shutil.copy(path, deep)
    shutil.copy(samples[0], root / "a.mp3")
    shutil.copy(samples[1], root / "b.mp3")
    shutil.copy(samples[2], root / "c" / "z.mp3")
    shutil.copyfile(samples[3], os.path.join(os.fsencode(str(root)), b"caf\xe9.mp3"))
    (root / "notes.MP3").write_text("not audio\n" * 100)
    (root / "skipped.txt").write_text("not looked at")
    (root / ".mp3").write_bytes(b"")
    os.mkfifo(root / "fifo.mp3")
    os.symlink(root / "missing", root / "dangling.mp3")
    # Into the walked tree: c is walked where it stands, never through the link.
    os.symlink(root / "c", root / "linked")
    return root


def rows_of(frame):
    rows = frame_rows(frame.compute())
    for row in rows:
        row["duration"] = None if row["duration"] is None else round(row["duration"], 6)
    return rows


def expected(tool_json, *paths, options=("-r",)):
    rows = [index_row(line) for line in tool_json([str(path) for path in paths], *options)]
    for row in rows:
        row["duration"] = None if row["duration"] is None else round(row["duration"], 6)
    return rows


@pytest.mark.parametrize("partition_size", [1, 7, 40, 1000])
def test_a_walked_folder_gives_the_tools_rows_in_its_order(tree, tool_json, partition_size, way):
    frame = mdask.read_collection(str(tree), partition_size=partition_size)
    want = expected(tool_json, tree)
    assert rows_of(frame) == want
    assert {"ok", "no_tag", "not_mp3", "io_error"} <= {row["status"] for row in want}
    assert frame.npartitions >= -(-len(want) // partition_size)
    sizes = frame.map_partitions(len).compute()
    assert sizes.max() <= partition_size and sizes.min() > 0


def test_every_partition_has_the_types_of_the_meta(tree):
    # Partitions of one file each: most columns are all missing in most of them.
    frame = mdask.read_collection(tree, partition_size=1)
    computed = frame.compute()
    assert list(computed.columns) == list(mdask.COLUMNS)
    assert computed.dtypes.to_dict() == frame.dtypes.to_dict()
    assert str(frame.dtypes["bitrate"]) == "Int64" and str(frame.dtypes["front_cover"]) == "bool"


def test_a_file_made_after_the_survey_is_read_once(tree, tmp_path, samples):
    root = tmp_path / "growing"
    shutil.copytree(tree / "b", root)
    frame = mdask.read_collection(root, partition_size=10)
    # Between two surveyed files of one partition, and past the last one.
    shutil.copy(samples[0], root / "files" / "00042a.mp3")
    shutil.copy(samples[0], root / "files" / "99999.mp3")
    paths = [row["path"] for row in frame_rows(frame.compute())]
    on_disk = sorted(str(path) for path in (root / "files").glob("*.mp3"))
    assert sorted(paths) == on_disk and len(set(paths)) == len(paths)


def test_list_files_files_and_folders_in_the_order_given(tree, tool_json, tmp_path, monkeypatch):
    files = sorted(str(path) for path in (tree / "b" / "files").glob("*.mp3"))
    listed = files[:23] + [str(tmp_path / "missing.mp3")] + files[23:40]
    monkeypatch.chdir(tree / "b")
    lines = [os.path.relpath(name) if index % 3 == 0 else name for index, name in enumerate(listed)]
    # Blank lines and CRLF ends are no names; relative names are taken from the working folder.
    text = "\n\n".join(lines[:10]) + "\r\n" + "\r\n".join(lines[10:])
    (tmp_path / "list.txt").write_bytes(text.encode())
    frame = mdask.read_collection([tree / "c", tree / "a.mp3"], partition_size=4,
                                  files_from=tmp_path / "list.txt")
    assert rows_of(frame) == (expected(tool_json, tree / "c") + expected(tool_json, tree / "a.mp3")
                              + expected(tool_json, *listed, options=()))


def test_columns_choose_a_subset_and_name_user_keys(tree, tool_json, way):
    columns = ["title", "path", "TXXX:MOOD", "duration", "WXXX:"]
    frame = mdask.read_collection(tree / "c", columns=columns)
    assert list(frame.columns) == columns
    lines = tool_json([str(tree / "c")], "-r")
    rows = frame_rows(frame.compute())
    assert [(row["path"], row["title"], row["TXXX:MOOD"]) for row in rows] == \
        [(line["file"], line["tags"].get("title"), line["tags"].get("TXXX:MOOD")) for line in lines]
    assert any(row["TXXX:MOOD"] for row in rows)
    for wrong in (["nope"], ["title", "title"], "title"):
        with pytest.raises((ValueError, TypeError)):
            mdask.read_collection(tree / "c", columns=wrong)


def test_all_keys_gives_every_txxx_and_wxxx_key_a_column(tree, tool_json):
    lines = tool_json([str(tree)], "-r")
    keys = sorted({key for line in lines for key in line["tags"]
                   if key.startswith(("TXXX:", "WXXX:"))})
    assert "TXXX:MOOD" in keys and "WXXX:" in keys
    frame = mdask.read_collection(tree, partition_size=16, all_keys=True)
    assert list(frame.columns) == list(mdask.COLUMNS) + keys
    rows = frame_rows(frame.compute())
    assert [[row[key] for key in keys] for row in rows] == \
        [[line["tags"].get(key) for key in keys] for line in lines]


def test_the_graph_holds_a_name_a_partition_not_a_name_a_file(tmp_path):
    # 3,000 names in 10 folders: empty files are enough, the graph is not computed.
    for folder in range(10):
        (tmp_path / f"folder{folder}").mkdir()
        for number in range(300):
            (tmp_path / f"folder{folder}" / f"track-{number:05d}-of-a-long-album.mp3").touch()
    frame = mdask.read_collection([tmp_path / f"folder{folder}" for folder in range(10)],
                                  partition_size=100)
    assert frame.npartitions == 30
    sent = pickle.dumps(dict(frame.__dask_graph__()))
    # A partition's first file's name is where it starts; no other name is there.
    assert len(set(re.findall(rb"track-[0-9]{5}", sent))) < frame.npartitions
    # Under 1 MB for 200,000 files is 5 bytes a file.
    assert len(sent) < 5 * 3000, len(sent)


@pytest.mark.parametrize("writer", ["extension", "pandas"])
def test_json_lines_are_the_rows_that_to_json_writes(tree, monkeypatch, writer):
    import numpy
    import pandas

    from mp3summary import _extension
    if writer == "pandas":
        monkeypatch.setattr(_extension, "module", lambda: None)
    elif _extension.module() is None:
        pytest.skip("the extension is not built")
    odd = pandas.DataFrame({
        "text": ['quote " backslash \\ /', "line\nfeed\ttab\x01\x1f", "é ü 日本", None],
        "all missing": [None, numpy.nan, None, None],
        "Int64": pandas.array([7, None, 2**40, 0], dtype="Int64"),
        "float": [1.5, numpy.nan, 215.094, float("inf")],
        "int64": numpy.array([0, -3, 4, 5]),
        "bool": [True, False, False, True],
    })
    frame = mdask.read_collection(tree).compute()
    for part in (odd, frame, frame.iloc[:0]):
        written = mdask.json_lines(part)
        assert isinstance(written, bytes)
        want = part.to_json(orient="records", lines=True, force_ascii=False)
        # Lines end at "\n" only: a text may hold U+2028, which splitlines() takes for one.
        assert [json.loads(line) for line in written.decode("utf-8").split("\n")[:-1]] == \
            [json.loads(line) for line in want.split("\n") if line]
    # Each member in the columns' order, null kept, as pandas writes them.
    first = mdask.json_lines(odd).decode("utf-8").split("\n")[3]
    assert first.startswith('{"text":null,"all missing":null,"Int64":0,') and first.endswith('"bool":true}')


def test_importing_the_module_does_not_import_dask():
    done = subprocess.run([sys.executable, "-c", "import sys, mp3summary; "
                           "print(sorted(m for m in ('dask', 'pandas') if m in sys.modules))"],
                          stdout=subprocess.PIPE, check=True, text=True)
    assert done.stdout.strip() == "[]"


def test_the_common_keys_are_the_librarys_key_table():
    table = os.path.join(os.path.dirname(__file__), "..", "..", "src", "summary", "tags", "common_keys.cpp")
    with open(table, encoding="utf-8") as stream:
        keys = re.findall(r'^    \{"([a-z0-9_]+)",', stream.read(), re.MULTILINE)
    assert COMMON_KEYS == tuple(dict.fromkeys(keys))
