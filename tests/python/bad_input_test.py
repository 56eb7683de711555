"""Files that cannot be read give a result with their status and never stop a run;
only arguments that are not a file name, a buffer or an option raise."""
import io
import os
import pathlib
import shutil

import pytest

import mp3summary


@pytest.fixture
def bad_files(tmp_path):
    """name: (path, expected status)"""
    (tmp_path / "a folder.mp3").mkdir()
    (tmp_path / "notes.mp3").write_text("plain text, not audio\n" * 200)
    (tmp_path / "empty.mp3").write_bytes(b"")
    return {
        "missing": (str(tmp_path / "missing.mp3"), "io_error"),
        "directory": (str(tmp_path / "a folder.mp3"), "io_error"),
        "not an MP3": (str(tmp_path / "notes.mp3"), "not_mp3"),
        "empty": (str(tmp_path / "empty.mp3"), "not_mp3"),
    }


def test_each_bad_file_carries_its_status(bad_files, tool_json, way):
    for case, (path, status) in bad_files.items():
        result = mp3summary.read(path)
        assert (result["ok"], result["status"]) == (False, status), case
        assert isinstance(result["error"], str) and result["error"], case
        assert result["tags"] == {} and "raw" not in result, case
        # The tool words a folder's reason its own way (it suggests -r).
        tool_line = tool_json([path])[0]
        assert tool_line["error"].startswith(result["error"]), case
        assert dict(result, error=None) == dict(tool_line, error=None), case


def test_a_run_over_bad_files_goes_on(bad_files, samples, way):
    paths = [path for path, _ in bad_files.values()]
    mixed = [samples[0]] + paths + [samples[-1]]
    results = mp3summary.read_many(mixed, jobs=4)
    assert [result["status"] for result in results[1:-1]] == [status for _, status in bad_files.values()]
    assert results[0]["ok"] and results[-1]["ok"]


@pytest.fixture
def non_utf8_names(tmp_path, samples):
    """Copies of a sample under names that are not UTF-8: a Latin-1 byte, a cut
    sequence and a lone continuation byte."""
    folder = os.fsencode(str(tmp_path))
    names = [folder + b"/caf\xe9.mp3", folder + b"/cut\xe2\x82.mp3", folder + b"/\x80lone.mp3"]
    for name in names:
        shutil.copyfile(samples[0], name)
    return names


def test_a_name_that_is_not_utf8_opens_again(non_utf8_names, tool_json, way):
    tool_lines = tool_json(non_utf8_names)
    for name, tool_line in zip(non_utf8_names, tool_lines):
        as_str = os.fsdecode(name)
        for given in (name, as_str, pathlib.Path(as_str)):
            result = mp3summary.read(given)
            returned = result["file"]
            # Always a str, decoded with surrogateescape, whatever form the name came in.
            assert returned == as_str and type(returned) is str
            assert os.fsencode(returned) == name
            with open(returned, "rb"):
                pass
            assert result["fileBytes"] == name.hex() == tool_line["fileBytes"]
            assert dict(result, file=None) == dict(tool_line, file=None)
            assert result["ok"]
    # A folder listing hands back names that read_many takes and returns as they were.
    listed = sorted(os.path.join(os.fsdecode(os.path.dirname(non_utf8_names[0])), entry)
                    for entry in os.listdir(os.fsdecode(os.path.dirname(non_utf8_names[0]))))
    assert [result["file"] for result in mp3summary.read_many(listed, jobs=2)] == listed


class NotAPath:
    pass


BAD_ARGUMENTS = [
    ("a number as path", lambda: mp3summary.read(42), TypeError),
    ("None as path", lambda: mp3summary.read(None), TypeError),
    ("an object as path", lambda: mp3summary.read(NotAPath()), TypeError),
    ("a zero byte in a str path", lambda: mp3summary.read("a\0b.mp3"), ValueError),
    ("a zero byte in a bytes path", lambda: mp3summary.read(b"a\0b.mp3"), ValueError),
    ("a lone surrogate that is no escaped byte", lambda: mp3summary.read("\ud800.mp3"), ValueError),
    ("an unknown encoding", lambda: mp3summary.read("x.mp3", encoding="no-such-code-page"), ValueError),
    ("an encoding that is not a str", lambda: mp3summary.read("x.mp3", encoding=1251), TypeError),
    ("a non-ASCII encoding name", lambda: mp3summary.read("x.mp3", encoding="кои8"), ValueError),
    ("a memory bound of 0", lambda: mp3summary.read("x.mp3", max_file_memory=0), ValueError),
    ("a memory bound past 64 bits", lambda: mp3summary.read_bytes(b"", max_file_memory=2 ** 64),
     ValueError),
    ("a memory bound as a float", lambda: mp3summary.read_many([], max_file_memory=1e6), TypeError),
    ("a str as data", lambda: mp3summary.read_bytes("ID3"), TypeError),
    ("None as data", lambda: mp3summary.read_bytes(None), TypeError),
    ("a strided buffer", lambda: mp3summary.read_bytes(memoryview(b"ID3ID3")[::2]), ValueError),
    ("zero jobs", lambda: mp3summary.read_many(["x.mp3"], jobs=0), ValueError),
    ("jobs as a str", lambda: mp3summary.read_many(["x.mp3"], jobs="4"), TypeError),
    ("one bad name in a list", lambda: mp3summary.read_many(["x.mp3", 7]), TypeError),
    ("not an iterable", lambda: mp3summary.read_many(7), TypeError),
]


@pytest.mark.parametrize("call, error", [case[1:] for case in BAD_ARGUMENTS],
                         ids=[case[0] for case in BAD_ARGUMENTS])
def test_a_bad_argument_raises(call, error):
    with pytest.raises(error):
        call()


def test_a_bad_name_in_a_list_stops_the_run_before_any_file_is_read(monkeypatch, samples, way):
    from mp3summary import _many
    started = []
    original = _many._read
    monkeypatch.setattr(_many, "_read", lambda library, names, *rest:
                        started.extend(names) or original(library, names, *rest))
    with pytest.raises(ValueError):
        mp3summary.read_many(samples + ["bad\0name"], jobs=1)
    assert started == []
    assert [result["file"] for result in mp3summary.read_many(samples, jobs=1)] == samples
    assert len(started) == len(samples)


class OneNameLike:
    def __fspath__(self):
        return "x.mp3"


@pytest.mark.parametrize("whole", ["x.mp3", b"x.mp3", OneNameLike(), pathlib.Path("x.mp3")],
                         ids=["str", "bytes", "os.PathLike", "pathlib.Path"])
def test_read_many_refuses_one_path_for_a_list(whole):
    # A str is an iterable of one-letter names; reading them all would be no answer.
    with pytest.raises(TypeError, match="one path"):
        mp3summary.read_many(whole)


@pytest.mark.parametrize("opened", [lambda path: open(path, "r", encoding="latin-1"),
                                    lambda path: io.StringIO("ID3")], ids=["text file", "StringIO"])
def test_a_text_mode_file_object_is_refused(opened, samples):
    with opened(samples[0]) as stream:
        with pytest.raises(TypeError, match="binary"):
            mp3summary.read(stream)
