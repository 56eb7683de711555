"""The module's results against `mp3summary --json` (the C API's JSON as the tool
prints it) on every sample file, through every way of naming a file or passing bytes."""
import ctypes
import os
import pathlib
import threading

import mp3summary


def without_name(result):
    return {key: value for key, value in result.items() if key not in ("file", "fileBytes")}


def test_every_sample_reads_as_the_tool_prints_it(samples, tool_json, way):
    expected = tool_json(samples)
    assert [line["file"] for line in expected] == samples
    for path, line in zip(samples, expected):
        assert mp3summary.read(path) == line, path


def test_the_corpus_reads_as_the_tool_prints_it(corpus, tool_json, way):
    # Pictures, long and legacy texts, many frames: every member of every file, on threads.
    assert mp3summary.read_many(corpus, jobs=4) == tool_json(corpus)


def test_every_sample_reads_the_same_with_a_forced_encoding(samples, tool_json, way):
    for encoding in ("CP1251", "SHIFT_JIS"):
        expected = tool_json(samples, "--encoding", encoding)
        for path, line in zip(samples, expected):
            assert mp3summary.read(path, encoding=encoding) == line, (path, encoding)


def test_every_sample_in_memory_reads_as_from_its_file(samples, way):
    for path in samples:
        data = pathlib.Path(path).read_bytes()
        from_file = without_name(mp3summary.read(path))
        for form in (data, bytearray(data), memoryview(data), memoryview(bytearray(data))):
            result = mp3summary.read_bytes(form)
            assert result["file"] == "" and "fileBytes" not in result
            assert without_name(result) == from_file, (path, type(form).__name__)


def test_a_memory_bound_below_a_tag_gives_too_large(corpus, tool_json, way):
    # Every third corpus file carries a 100 KB picture.
    paths = corpus[:6]
    expected = tool_json(paths, "--max-tag-size", "50000")
    assert "too_large" in {line["status"] for line in expected}
    assert mp3summary.read_many(paths, max_file_memory=50000) == expected
    assert [mp3summary.read(path, max_file_memory=50000) for path in paths] == expected
    for path, line in zip(paths, expected):
        in_memory = mp3summary.read_bytes(pathlib.Path(path).read_bytes(), max_file_memory=50000)
        assert without_name(in_memory) == without_name(line), path


def test_the_options_record_is_the_size_the_library_expects():
    from mp3summary import _library
    options = _library.default().options(None, None)
    assert options.structSize == ctypes.sizeof(_library.Options)


def test_a_name_comes_back_in_the_form_it_was_given(samples, way):
    path = samples[0]
    as_str = mp3summary.read(path)
    as_bytes = mp3summary.read(path.encode())
    as_pathlib = mp3summary.read(pathlib.Path(path))
    assert as_str["file"] == path and as_pathlib["file"] == path
    assert as_bytes["file"] == path
    assert without_name(as_bytes) == without_name(as_str) == without_name(as_pathlib)


def sample(samples, name):
    return next(path for path in samples if path.endswith("/" + name))


def test_the_trailer_sample_has_the_tags_the_generator_wrote(samples, way):
    result = mp3summary.read(sample(samples, "id3v1.mp3"))
    assert (result["ok"], result["status"]) == (True, "ok")
    tags = result["tags"]
    assert tags["title"] == "Silent Night"
    assert tags["artist"] == "The Quiet Ensemble"
    assert tags["album"] == "Sample Sounds"
    assert tags["comment"] == "generated sample"
    assert (tags["date"], tags["track"], tags["genre"]) == ("2026", "3", "Other")


def test_a_tagless_mp3_is_ok_without_tags(samples, way):
    result = mp3summary.read(sample(samples, "no-tag.mp3"))
    assert (result["ok"], result["status"], result["tags"]) == (True, "no_tag", {})
    assert "error" not in result


def test_a_legacy_text_decodes_from_the_forced_encoding(samples, way):
    result = mp3summary.read(sample(samples, "id3v23-cp1251.mp3"), encoding="CP1251")
    assert result["tags"]["title"] == "Подмосковные вечера"
    assert result["encoding"] is not None


def test_values_and_binary_frames_pass_through(samples, way):
    result = mp3summary.read(sample(samples, "id3v24-utf16.mp3"))
    assert result["tags"]["TXXX:MOOD"] == "calm/warm"
    assert result["values"] == {"TXXX:MOOD": ["calm", "warm"]}
    assert result["binary"] == []
    failed = mp3summary.read(sample(samples, "no-tag.mp3") + ".missing")
    assert (failed["ok"], failed["values"], failed["binary"]) == (False, {}, [])

def test_exact_duration_reads_as_the_tool_prints_it(samples, tool_json, way):
    expected = tool_json(samples, "--exact-duration")
    for path, line in zip(samples, expected):
        result = mp3summary.read(path, exact_duration=True)
        assert result == line, path
        if result["audio"] is not None:
            assert result["audio"]["duration_from"] == "frame_scan"
    assert mp3summary.read_many(samples, exact_duration=True) == expected


def test_exact_duration_must_be_a_bool(samples):
    import pytest

    with pytest.raises(TypeError):
        mp3summary.read(samples[0], exact_duration=1)


def test_raw_asks_for_the_readers_own_summary(samples, tool_json, way):
    expected = tool_json(samples, "--raw")
    assert all("raw" in line for line in expected)
    assert [mp3summary.read(path, raw=True) for path in samples] == expected
    assert mp3summary.read_many(samples, raw=True, jobs=2) == expected
    for path, line in zip(samples, expected):
        in_memory = mp3summary.read_bytes(pathlib.Path(path).read_bytes(), raw=True)
        assert without_name(in_memory) == without_name(line), path
    assert all("raw" not in result for result in mp3summary.read_many(samples))


def test_read_many_takes_the_options_of_read(samples, way):
    for options in ({"pictures": True}, {"exact_duration": True}, {"encoding": "CP1251"},
                    {"raw": True, "pictures": True}):
        assert mp3summary.read_many(samples, jobs=3, **options) == \
               [mp3summary.read(path, **options) for path in samples], options
    pictured = mp3summary.read_many(samples, pictures=True)
    assert any(picture["data"] for result in pictured for picture in result["pictures"])


class DescriptorOnly:
    """A file object that has a descriptor and nothing to read with."""

    def __init__(self, descriptor):
        self.descriptor = descriptor

    def fileno(self):
        return self.descriptor


def test_a_binary_file_object_reads_as_its_file(samples, way):
    import io
    import os
    import threading

    for path in samples:
        expected = mp3summary.read(path)
        data = pathlib.Path(path).read_bytes()
        # Through the descriptor: the whole file from its start, the position left alone.
        for buffering in (-1, 0):
            with open(path, "rb", buffering=buffering) as stream:
                stream.seek(7)
                assert mp3summary.read(stream) == expected, (path, buffering)
                assert stream.tell() == 7
        with open(path, "rb") as stream:
            result = mp3summary.read(DescriptorOnly(stream.fileno()))
        assert result["file"] == "" and without_name(result) == without_name(expected), path
        # Through its bytes: a buffer, and a pipe, whose descriptor pread cannot read.
        buffer = io.BytesIO(data)
        buffer.seek(3)
        result = mp3summary.read(buffer)
        assert buffer.tell() == 3
        assert result["file"] == "" and without_name(result) == without_name(expected), path
        reading, writing = os.pipe()
        writer = threading.Thread(target=lambda: (os.write(writing, data), os.close(writing)))
        writer.start()
        with open(reading, "rb") as stream:
            result = mp3summary.read(stream)
        writer.join()
        assert without_name(result) == without_name(expected), path


def test_a_stream_is_read_only_up_to_the_bound_past_its_tag(samples, tool_json, tmp_path):
    # A device that never ends, and a pipe longer than the bound: too_large, without reading
    # either whole; a pipe within the bound past its tag's claim reads as its file does.
    with open("/dev/zero", "rb") as stream:
        endless = mp3summary.read(stream, max_file_memory=1000)
    assert (endless["status"], endless["ok"], endless["file"]) == ("too_large", False, "/dev/zero")
    path = next(name for name in samples if "id3v24" in name)
    data = pathlib.Path(path).read_bytes()
    assert data.startswith(b"ID3")
    claimed = 20 + sum(byte << shift for byte, shift in zip(data[6:10], (21, 14, 7, 0)))
    (expected,) = tool_json([path])
    for bound, status in ((len(data) - claimed, expected["status"]),
                          (max(1, len(data) - claimed - 1), "too_large")):
        reading, writing = os.pipe()
        writer = threading.Thread(target=lambda: (os.write(writing, data), os.close(writing)))
        writer.start()
        with open(reading, "rb") as stream:
            result = mp3summary.read(stream, max_file_memory=bound)
        writer.join()
        assert result["status"] == status, (bound, result)


def test_a_result_memory_ran_out_for_has_the_shape_of_the_librarys_failures(samples, tmp_path, way):
    # What stands for a file the library could not even allocate a result for.
    from mp3summary import _reading
    library = mp3summary.Reader()._library
    for name in (b"missing.mp3", b"b\xe9 missing.mp3"):
        path = bytes(tmp_path) + b"/" + name
        read = mp3summary.read(path)
        made = _reading.failed(library, path, read["error"])
        assert made.pop("file") is None
        read.pop("file")
        assert list(made.items()) == list(read.items()), name
        # Asked for the reader's summary, a failure has none.
        with_raw = list(_reading.failed(library, path, read["error"], raw=True).items())
        assert with_raw[-2:] == [("raw", None), ("warnings", [])]
