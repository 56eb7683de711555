"""Shared fixtures: the built tool, the sample files and a corpus on disk, from the
paths that ctest puts in the environment."""
import json
import os
import pathlib
import stat
import subprocess

import pytest


def _from_environment(name):
    value = os.environ.get(name)
    if not value:
        pytest.fail(f"{name} is not set: run the Python tests through ctest")
    return value


@pytest.fixture(scope="session")
def tool():
    return _from_environment("MP3SUMMARY_TOOL")


@pytest.fixture(scope="session")
def samples():
    folder = pathlib.Path(_from_environment("MP3SUMMARY_SAMPLES"))
    files = sorted(str(path) for path in folder.glob("*.mp3"))
    assert files, f"no sample files in {folder}"
    return files


def run_tool_json(tool, paths, *options):
    """`mp3summary --json` over `paths` (str or bytes), one dict per line."""
    done = subprocess.run([tool, "--json", *options, "--", *paths], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, check=False)
    assert done.returncode in (0, 1), done.stderr.decode(errors="replace")
    return [json.loads(line) for line in done.stdout.splitlines()]


@pytest.fixture(scope="session")
def tool_json(tool):
    return lambda paths, *options: run_tool_json(tool, paths, *options)


@pytest.fixture(scope="session")
def corpus_writer():
    return _from_environment("MP3SUMMARY_CORPUS_WRITER")


def write_corpus(writer, folder, count):
    """`count` files of the benchmark's mixed corpus in folder/files, in name order."""
    subprocess.run([writer, str(folder), str(count)], check=True)
    return sorted(str(path) for path in (folder / "files").glob("*.mp3"))


@pytest.fixture(scope="session")
def corpus(corpus_writer, tmp_path_factory):
    return write_corpus(corpus_writer, tmp_path_factory.mktemp("corpus"), 300)


def index_row(line):
    """The row that mp3summary.dask gives for a file, from its line of `mp3summary --json`."""
    from mp3summary._key_table import COMMON_KEYS

    audio = line["audio"] or {}
    pictures = line["pictures"]
    name = bytes.fromhex(line["fileBytes"]) if "fileBytes" in line else line["file"].encode()
    try:
        found = os.stat(name)
        size, mtime_ns = found.st_size, found.st_mtime_ns
    except OSError:
        size = mtime_ns = None
    if size is not None and not stat.S_ISREG(found.st_mode):
        size = mtime_ns = None
    return {"path": line["file"], "file_bytes": line.get("fileBytes"), "size": size,
            "mtime_ns": mtime_ns, "status": line["status"],
            "error": line.get("error"), **{key: line["tags"].get(key) for key in COMMON_KEYS},
            **{key: audio.get(key) for key in ("duration", "bitrate", "sample_rate", "channels")},
            "pictures": len(pictures),
            "front_cover": any(picture["type"] == "front_cover" for picture in pictures)}


def frame_rows(frame):
    """A pandas frame's rows as dicts, None where a value is missing."""
    return frame.astype(object).where(frame.notna(), None).to_dict("records")


@pytest.fixture(params=["extension", "ctypes"])
def way(request, monkeypatch):
    """Each way the module makes its dicts: with the compiled extension (which a build with
    Python's headers makes, and ctest names), and through ctypes and the library's JSON."""
    from mp3summary import _extension
    if request.param == "extension":
        if _extension.module() is None:
            pytest.skip("the extension is not built")
    else:
        monkeypatch.setattr(_extension, "functions", lambda library: None)
    return request.param
