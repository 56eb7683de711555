"""Pictures, chapters and APEv2 of files that mutagen wrote, against what mutagen reads
back: the same types, MIME types, descriptions, sizes, bytes, times and titles."""
import filecmp
import os
import pathlib
import subprocess
import struct

import pytest

import mp3summary

if os.environ.get("CI") == "true":
    import mutagen  # CI installs it: a missing one is an error there
else:
    mutagen = pytest.importorskip("mutagen")
from mutagen.apev2 import APEv2  # noqa: E402
from mutagen.id3 import APIC, CHAP, CTOC, ID3, TIT2, TIT3, WXXX, CTOCFlags  # noqa: E402

AUDIO = (b"\xff\xfb\x90\x64" + bytes(413)) * 40


def png(width, height, size):
    image = (b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" +
             struct.pack(">II", width, height) + bytes([8, 6, 0, 0, 0]))
    return image + bytes(range(256)) * ((size - len(image)) // 256 + 1)


def jpeg(width, height, size):
    frame = b"\xff\xc0" + struct.pack(">HBHH", 17, 8, height, width) + bytes(10)
    image = b"\xff\xd8" + frame
    return (image + b"\x55" * size)[:size]


def write(folder, name, version):
    path = folder / name
    path.write_bytes(AUDIO)
    tags = ID3()
    tags.add(TIT2(encoding=3, text=["Crosschecked"]))
    tags.add(APIC(encoding=3, mime="image/png", type=3, desc="Front ü", data=png(320, 200, 5000)))
    tags.add(APIC(encoding=0, mime="image/jpeg", type=4, desc="", data=jpeg(64, 48, 70000)))
    tags.add(CTOC(element_id="toc", flags=CTOCFlags.TOP_LEVEL | CTOCFlags.ORDERED,
                  child_element_ids=["chp1", "chp0"], sub_frames=[TIT2(text=["Contents"])]))
    tags.add(CHAP(element_id="chp0", start_time=0, end_time=61250,
                  sub_frames=[TIT2(encoding=3, text=["Intro"]), TIT3(encoding=3, text=["Hello"])]))
    tags.add(CHAP(element_id="chp1", start_time=61250, end_time=125000,
                  sub_frames=[TIT2(encoding=1, text=["Second"]),
                              WXXX(encoding=0, desc="", url="http://example.org/2")]))
    tags.save(str(path), v2_version=version)
    return path


@pytest.mark.parametrize("version", [3, 4])
def test_pictures_and_chapters_match_mutagen(tmp_path, tool, version, way):
    path = write(tmp_path, f"v2{version}.mp3", version)
    theirs = ID3(str(path))
    ours = mp3summary.read(str(path), pictures=True)
    assert ours["status"] == "ok", ours
    assert ours["tagTypes"] == [f"id3v2.{version}"]
    pictures = theirs.getall("APIC")
    assert len(ours["pictures"]) == len(pictures)
    for mine, frame in zip(ours["pictures"], pictures):
        assert mine["type_code"] == frame.type
        assert mine["mime"] == frame.mime
        assert mine["description"] == frame.desc
        assert mine["bytes"] == len(frame.data)
        assert mine["data"] == frame.data
    assert (ours["pictures"][0]["width"], ours["pictures"][0]["height"]) == (320, 200)
    assert (ours["pictures"][1]["width"], ours["pictures"][1]["height"]) == (64, 48)

    # The ordered, top-level table of contents gives the order.
    chapters = {frame.element_id: frame for frame in theirs.getall("CHAP")}
    assert [chapter["id"] for chapter in ours["chapters"]] == ["chp1", "chp0"]
    for mine in ours["chapters"]:
        frame = chapters[mine["id"]]
        assert mine["start"] == pytest.approx(frame.start_time / 1000, abs=1e-9)
        assert mine["end"] == pytest.approx(frame.end_time / 1000, abs=1e-9)
        assert mine["title"] == str(frame.sub_frames["TIT2"])
    assert ours["chapters"][1]["subtitle"] == "Hello"
    assert ours["chapters"][0]["url"] == "http://example.org/2"

    # The tool saves the same bytes as mutagen reads.
    saved = tmp_path / f"saved{version}"
    saved.mkdir()
    done = subprocess.run([tool, "--save-pictures", str(saved), str(path)], capture_output=True)
    assert done.returncode == 0, done.stderr
    for index, frame in enumerate(pictures):
        expected = tmp_path / f"expected{version}.{index}"
        expected.write_bytes(frame.data)
        kind = "front_cover" if frame.type == 3 else "back_cover"
        extension = "png" if frame.mime == "image/png" else "jpg"
        assert filecmp.cmp(saved / f"v2{version}.{kind}.{extension}", expected, shallow=False)


def test_apev2_written_by_mutagen_reads_the_same(tmp_path):
    path = tmp_path / "ape.mp3"
    path.write_bytes(AUDIO)
    tags = APEv2()
    tags["Title"] = "Ape Title"
    tags["REPLAYGAIN_TRACK_GAIN"] = "-6.50 dB"
    tags.save(str(path))
    ours = mp3summary.read(str(path))
    assert ours["status"] == "ok", ours
    assert ours["tagTypes"] == ["apev2"]
    theirs = APEv2(str(path))
    assert ours["tags"]["title"] == str(theirs["Title"])
    assert ours["tags"]["replaygain_track_gain"] == str(theirs["REPLAYGAIN_TRACK_GAIN"])


def test_picture_bytes_only_when_asked(tmp_path, way):
    path = write(tmp_path, "plain.mp3", 3)
    ours = mp3summary.read(str(path))
    assert all("data" not in picture for picture in ours["pictures"])
    with pytest.raises(TypeError):
        mp3summary.read(str(path), pictures="yes")
    assert pathlib.Path(path).exists()
