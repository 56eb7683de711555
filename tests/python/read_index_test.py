"""mp3summary.read_index: an index made by the tool, read back as the frame that
mp3summary.dask.read_collection makes of the same files, with the same types."""
import os
import sqlite3
import subprocess

import dask
import pandas
import pytest

import mp3summary
import mp3summary.dask


@pytest.fixture(scope="module")
def collection(tmp_path_factory):
    folder = tmp_path_factory.mktemp("index")
    subprocess.run([os.environ["MP3SUMMARY_CORPUS_WRITER"], str(folder / "corpus"), "300"], check=True,
                   stdout=subprocess.DEVNULL)
    music = folder / "corpus" / "files"
    database = folder / "index.db"
    done = subprocess.run([os.environ["MP3SUMMARY_TOOL"], "--no-progress", "--index", str(database), "-r",
                           str(music)], stderr=subprocess.PIPE, check=False)
    assert done.returncode == 0, done.stderr.decode(errors="replace")
    return music, database


@pytest.mark.parametrize("columns", [None, ["path", "TXXX:MOOD", "front_cover", "mtime_ns", "bitrate", "title"]])
def test_the_frame_of_the_index_is_the_frame_of_the_files(collection, columns):
    music, database = collection
    stored = mp3summary.read_index(database, columns=columns)
    with dask.config.set(scheduler="synchronous"):
        read = mp3summary.dask.read_collection(str(music), columns=columns).compute()
    read = read.sort_values("path").reset_index(drop=True)
    assert len(stored) == 300
    assert stored.dtypes.astype(str).to_dict() == mp3summary.dask.dtypes(columns)
    pandas.testing.assert_frame_equal(stored, read, check_index_type=False)


def test_what_is_not_an_index_is_refused(tmp_path):
    other = tmp_path / "other.db"
    with sqlite3.connect(other) as connection:
        connection.execute("CREATE TABLE files(path TEXT)")
    text = tmp_path / "notes.txt"
    text.write_bytes(b"not a database\n" * 100)
    for path, message in ((other, "not an index"), (text, "not a SQLite database")):
        with pytest.raises(ValueError, match=message):
            mp3summary.read_index(path)
