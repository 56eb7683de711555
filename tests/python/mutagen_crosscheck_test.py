"""Pictures, chapters, APEv2 and the frames of taggers built on mutagen (and of ffmpeg), in
files those tools wrote, against what mutagen (or ffprobe) reads back: the same types, MIME
types, descriptions, sizes, bytes, times, titles, genres, numbers and keys."""
import filecmp
import json
import os
import pathlib
import shutil
import subprocess
import struct

import pytest

import mp3summary

if os.environ.get("CI") == "true":
    import mutagen  # CI installs it: a missing one is an error there
else:
    mutagen = pytest.importorskip("mutagen")
from mutagen.apev2 import APEv2, APEValue, BINARY  # noqa: E402
from mutagen.id3 import (APIC, CHAP, CTOC, ID3, TCON, TIT2, TIT3, WFED, WXXX,  # noqa: E402
                         CTOCFlags)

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


def test_wfed_written_by_mutagen_keeps_its_first_character(tmp_path, way):
    # mutagen, and beets and Picard on it, write WFED as a URL frame: no encoding byte.
    path = tmp_path / "feed.mp3"
    path.write_bytes(AUDIO)
    tags = ID3()
    tags.add(WFED(url="http://example.com/feed.xml"))
    tags.save(str(path), v2_version=4)
    ours = mp3summary.read(str(path))
    assert ours["tags"]["podcast_url"] == ID3(str(path))["WFED"].url


def v22_frame(identifier, text):
    body = b"\x00" + text.encode("latin-1")
    return identifier.encode() + struct.pack(">I", len(body))[1:] + body


def test_itunes_v22_frames_give_the_keys_mutagen_gives_them(tmp_path, way):
    # mutagen writes no ID3v2.2: the tag is laid out here, as iTunes writes it.
    frames = [("TT2", "Title"), ("TCP", "1"), ("TST", "Title, The"), ("TSP", "Artist, The"),
              ("TSA", "Album, The"), ("TS2", "Various"), ("TSC", "Bach")]
    body = b"".join(v22_frame(identifier, text) for identifier, text in frames)
    size = len(body)
    header = b"ID3\x02\x00\x00" + bytes([(size >> 21) & 127, (size >> 14) & 127, (size >> 7) & 127, size & 127])
    path = tmp_path / "itunes.mp3"
    path.write_bytes(header + body + AUDIO)
    theirs = ID3(str(path))
    ours = mp3summary.read(str(path))
    assert ours["tagTypes"] == ["id3v2.2"]
    keys = {"TCMP": "compilation", "TSOT": "title_sort", "TSOP": "artist_sort", "TSOA": "album_sort",
            "TSO2": "album_artist_sort", "TSOC": "composer_sort"}
    for frame, key in keys.items():
        assert ours["tags"][key] == str(theirs[frame]), key


@pytest.mark.parametrize("version,stored", [
    (3, ["(17)(6)Rock"]),       # as id3lib's tools store it
    (3, ["(17)Hard Rock"]),
    (3, ["(RX)(CR)"]),
    (3, ["(17)"]),
    (4, ["17", "RX", "CR", "Synthpop"]),
    (4, ["Synthwave", "2"]),
])
def test_genres_match_mutagen(tmp_path, way, version, stored):
    path = tmp_path / "genre.mp3"
    path.write_bytes(AUDIO)
    tags = ID3()
    tags.add(TCON(encoding=0 if version == 3 else 3, text=stored))
    tags.save(str(path), v2_version=version, v23_sep=None if version == 3 else "/")
    theirs = []
    for genre in ID3(str(path))["TCON"].genres:
        if genre not in theirs:
            theirs.append(genre)
    ours = mp3summary.read(str(path))
    assert ours["values"].get("genre", [ours["tags"]["genre"]]) == theirs


def test_apev2_numbers_and_binary_items_match_mutagen(tmp_path, way):
    path = tmp_path / "ape-items.mp3"
    path.write_bytes(AUDIO)
    tags = APEv2()
    tags["Title"] = "Numbered"
    tags["Track"] = "7/9"
    tags["Disc"] = "1/2"
    tags["Blob"] = APEValue(bytes(range(40)), BINARY)
    tags.save(str(path))
    theirs = APEv2(str(path))
    ours = mp3summary.read(str(path))
    track, track_total = str(theirs["Track"]).split("/")
    disc, disc_total = str(theirs["Disc"]).split("/")
    assert (ours["tags"]["track"], ours["tags"]["track_total"]) == (track, track_total)
    assert (ours["tags"]["disc"], ours["tags"]["disc_total"]) == (disc, disc_total)
    assert ours["binary"] == [{"id": "APE:Blob", "bytes": len(theirs["Blob"].value)}]
    assert "APE:Blob" not in ours["tags"]


def test_pictures_as_mutagen_writes_them_are_saved_by_what_they_are(tmp_path, tool, way):
    path = tmp_path / "kinds.mp3"
    path.write_bytes(AUDIO)
    tags = ID3()
    tags.add(APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=png(64, 32, 3000)))
    tags.add(APIC(encoding=0, mime="-->", type=4, desc="link", data=b"http://example.com/back.jpg"))
    tags.add(APIC(encoding=0, mime="image/jpeg", type=5, desc="empty", data=b""))
    tags.save(str(path), v2_version=3)
    theirs = {frame.type: frame for frame in ID3(str(path)).getall("APIC")}
    ours = {picture["type_code"]: picture for picture in mp3summary.read(str(path))["pictures"]}
    assert {code: picture["bytes"] for code, picture in ours.items()} == {3: len(theirs[3].data), 4: 0, 5: 0}
    assert ours[4]["url"] == theirs[4].data.decode("latin-1")
    assert all("truncated" not in picture for picture in ours.values())
    saved = tmp_path / "saved"
    saved.mkdir()
    done = subprocess.run([tool, "--save-pictures", str(saved), str(path)], capture_output=True)
    assert done.returncode == 0, done.stderr
    # The bytes are PNG whatever the MIME type says; the link and the empty picture are not saved.
    assert sorted(os.listdir(saved)) == ["kinds.front_cover.png"]
    assert (saved / "kinds.front_cover.png").read_bytes() == theirs[3].data


def test_a_picture_the_files_end_cuts_is_truncated_and_saved_as_partial(tmp_path, tool, way):
    whole = write(tmp_path, "whole.mp3", 4)
    frame = ID3(str(whole)).getall("APIC")[1]
    data = whole.read_bytes()
    cut = 1000
    # The tag ends with the second picture, then padding and the audio: cut into its image.
    image_end = data.index(frame.data) + len(frame.data)
    path = tmp_path / "cut.mp3"
    path.write_bytes(data[:image_end - cut])
    ours = mp3summary.read(str(path), pictures=True)
    picture = ours["pictures"][1]
    assert picture["truncated"] is True
    assert picture["bytes"] == len(frame.data) - cut
    assert picture["data"] == frame.data[:-cut]
    assert f"the picture back_cover is truncated: {len(frame.data) - cut} of its {len(frame.data)} bytes are in the file" in ours["warnings"]
    saved = tmp_path / "saved"
    saved.mkdir()
    done = subprocess.run([tool, "--save-pictures", str(saved), str(path)], capture_output=True)
    assert done.returncode == 0, done.stderr
    assert (saved / "cut.back_cover.partial.jpg").read_bytes() == frame.data[:-cut]
    assert (saved / "cut.front_cover.png").exists()


def test_ffmpeg_names_of_sort_orders_and_compilation_as_ffprobe_reads_them(tmp_path):
    if shutil.which("ffmpeg") is None or shutil.which("ffprobe") is None:
        if os.environ.get("CI") == "true":
            pytest.fail("ffmpeg is required in CI")
        pytest.skip("ffmpeg is not installed")
    # ffmpeg writes TXXX names in ID3v2.3 and TXXX TCMP in ID3v2.4.
    names = {"compilation": "compilation", "album-sort": "album_sort", "artist-sort": "artist_sort"}
    for version in (3, 4):
        path = tmp_path / f"ffmpeg{version}.mp3"
        metadata = []
        for name, value in [("compilation", "1"), ("album-sort", "Album, The"), ("artist-sort", "Band, The")]:
            metadata += ["-metadata", f"{name}={value}"]
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                        "-c:a", "libmp3lame", "-b:a", "64k", *metadata, "-id3v2_version", str(version),
                        str(path)], check=True)
        probed = json.loads(subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format_tags",
                                            "-of", "json", str(path)],
                                           check=True, capture_output=True).stdout)["format"]["tags"]
        ours = mp3summary.read(str(path))["tags"]
        for name, key in names.items():
            assert ours[key] == probed[name], (version, key)
        assert not any(key.startswith("TXXX:") for key in ours), ours


def test_mid3v2_genres_and_feed_as_mutagen_reads_them(tmp_path, way):
    if shutil.which("mid3v2") is None:
        if os.environ.get("CI") == "true":
            pytest.fail("mid3v2 (python3-mutagen) is required in CI")
        pytest.skip("mid3v2 is not installed")
    path = tmp_path / "mid3v2.mp3"
    path.write_bytes(AUDIO)
    subprocess.run(["mid3v2", "-g", "(17)(6)Rock", "--WFED", "http://example.com/feed.xml", str(path)],
                   check=True, capture_output=True)
    theirs = ID3(str(path))
    ours = mp3summary.read(str(path))
    genres = []
    for genre in theirs["TCON"].genres:
        if genre not in genres:
            genres.append(genre)
    assert ours["values"].get("genre", [ours["tags"].get("genre")]) == genres
    assert ours["tags"]["podcast_url"] == theirs["WFED"].url
