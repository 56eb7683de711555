#!/usr/bin/env python3
"""Files per second of mp3summary.read_many against mutagen, in one process, over the
mixed corpus written to files (warm cache): medians of interleaved runs, and ratios.

usage: python_bench.py GENERATOR [--files N] [--runs N] [--jobs N] [--folder DIR] [--scaling]
  GENERATOR  mp3reader_bench_files (build-bench/bench/mp3reader_bench_files)
The module and library come from PYTHONPATH and MP3SUMMARY_LIBRARY (or an install), the
compiled extension from MP3SUMMARY_NATIVE or beside the module.
"""
import argparse
import concurrent.futures
import ctypes
import gc
import json
import math
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

import mp3summary
from mp3summary import _extension, _library, _many, _names, _reading

try:
    import mutagen.id3
except ImportError:
    mutagen = None


def read_with_mutagen(path):
    """Every ID3v2 frame (ID3v1 too, where mutagen merges it) made text, as a tag
    reader's user would ask for it."""
    try:
        tags = mutagen.id3.ID3(path)
    except mutagen.id3.ID3NoHeaderError:
        return []
    return [str(frame) for frame in tags.values()]


def text_frames_with_mutagen():
    """mutagen asked to parse the text frames only (the others are kept as raw bytes), and
    each made text: its fastest way to the tags."""
    known = {name: kind for name, kind in mutagen.id3.Frames.items()
             if issubclass(kind, mutagen.id3.TextFrame)}

    def read(path):
        tags = mutagen.id3.ID3()
        try:
            tags.load(path, known_frames=known)
        except mutagen.id3.ID3NoHeaderError:
            return []
        return [str(frame) for frame in tags.values()]
    return read


def accessor_reader(library):
    """The dicts made straight from the C accessors through ctypes, one call per member, as
    the other way of making them than parsing the library's JSON (measured, not used)."""
    held = library.handle
    typed = {}
    for name, restype, argtypes in [
            ("mp3sStatus", ctypes.c_int, [ctypes.c_void_p]),
            ("mp3sStatusName", ctypes.c_char_p, [ctypes.c_int]),
            ("mp3sError", ctypes.c_char_p, [ctypes.c_void_p]),
            ("mp3sEncoding", ctypes.c_char_p, [ctypes.c_void_p]),
            ("mp3sCodePage", ctypes.c_uint32, [ctypes.c_void_p]),
            ("mp3sTagCount", ctypes.c_size_t, [ctypes.c_void_p]),
            ("mp3sTagKey", ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t]),
            ("mp3sTagValue", ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t]),
            ("mp3sTagValueCount", ctypes.c_size_t, [ctypes.c_void_p, ctypes.c_size_t]),
            ("mp3sTagValueAt", ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_size_t]),
            ("mp3sBinaryFrameCount", ctypes.c_size_t, [ctypes.c_void_p]),
            ("mp3sBinaryFrameId", ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t]),
            ("mp3sBinaryFrameOwner", ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t]),
            ("mp3sBinaryFrameDescription", ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t]),
            ("mp3sBinaryFrameBytes", ctypes.c_uint64, [ctypes.c_void_p, ctypes.c_size_t]),
            ("mp3sHasAudio", ctypes.c_int, [ctypes.c_void_p]),
            ("mp3sAudioDuration", ctypes.c_double, [ctypes.c_void_p]),
            ("mp3sAudioBitrate", ctypes.c_uint32, [ctypes.c_void_p]),
            ("mp3sAudioSampleRate", ctypes.c_uint32, [ctypes.c_void_p]),
            ("mp3sAudioChannels", ctypes.c_uint32, [ctypes.c_void_p]),
            ("mp3sAudioChannelMode", ctypes.c_char_p, [ctypes.c_void_p]),
            ("mp3sAudioMpegVersion", ctypes.c_char_p, [ctypes.c_void_p]),
            ("mp3sAudioLayer", ctypes.c_uint32, [ctypes.c_void_p]),
            ("mp3sAudioVbr", ctypes.c_int, [ctypes.c_void_p]),
            ("mp3sAudioFrames", ctypes.c_int64, [ctypes.c_void_p]),
            ("mp3sAudioEncoder", ctypes.c_char_p, [ctypes.c_void_p]),
            ("mp3sAudioEncoderDelay", ctypes.c_int32, [ctypes.c_void_p]),
            ("mp3sAudioEncoderPadding", ctypes.c_int32, [ctypes.c_void_p]),
            ("mp3sAudioDurationFrom", ctypes.c_char_p, [ctypes.c_void_p]),
            ("mp3sAudioOffset", ctypes.c_uint64, [ctypes.c_void_p]),
            ("mp3sAudioStreamDuration", ctypes.c_double, [ctypes.c_void_p]),
            ("mp3sAudioEncoderSettings", ctypes.c_char_p, [ctypes.c_void_p]),
            ("mp3sAudioLowpass", ctypes.c_uint32, [ctypes.c_void_p]),
            ("mp3sAudioTrackGain", ctypes.c_double, [ctypes.c_void_p]),
            ("mp3sAudioTrackPeak", ctypes.c_double, [ctypes.c_void_p]),
            ("mp3sTagTypeCount", ctypes.c_size_t, [ctypes.c_void_p]),
            ("mp3sTagType", ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t]),
            ("mp3sPictureCount", ctypes.c_size_t, [ctypes.c_void_p]),
            ("mp3sPictureType", ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t]),
            ("mp3sPictureTypeCode", ctypes.c_uint32, [ctypes.c_void_p, ctypes.c_size_t]),
            ("mp3sPictureMime", ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t]),
            ("mp3sPictureDescription", ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t]),
            ("mp3sPictureBytes", ctypes.c_uint64, [ctypes.c_void_p, ctypes.c_size_t]),
            ("mp3sPictureWidth", ctypes.c_uint32, [ctypes.c_void_p, ctypes.c_size_t]),
            ("mp3sPictureHeight", ctypes.c_uint32, [ctypes.c_void_p, ctypes.c_size_t]),
            ("mp3sPictureUrl", ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t]),
            ("mp3sPictureTruncated", ctypes.c_int, [ctypes.c_void_p, ctypes.c_size_t]),
            ("mp3sChapterCount", ctypes.c_size_t, [ctypes.c_void_p]),
            ("mp3sWarningCount", ctypes.c_size_t, [ctypes.c_void_p]),
            ("mp3sWarning", ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t])]:
        function = getattr(held, name)
        function.restype, function.argtypes = restype, argtypes
        typed[name] = function
    c = type("Accessors", (), {name: staticmethod(function) for name, function in typed.items()})
    options = library.options(None, None)

    def text(raw):
        return None if raw is None else raw.decode("utf-8", "replace")

    def unset_as_none(number):
        return None if math.isnan(number) else number

    def dict_of(handle, given):
        status = c.mp3sStatus(handle)
        result = {"file": given, "ok": status <= 1, "status": c.mp3sStatusName(status).decode()}
        if status > 1:
            result["error"] = text(c.mp3sError(handle))
        count = c.mp3sTagCount(handle)
        keys = [c.mp3sTagKey(handle, index).decode("utf-8", "replace") for index in range(count)]
        result["tags"] = {key: c.mp3sTagValue(handle, index).decode("utf-8", "replace")
                          for index, key in enumerate(keys)}
        values = {}
        for index, key in enumerate(keys):
            several = c.mp3sTagValueCount(handle, index)
            if several > 1:
                values[key] = [c.mp3sTagValueAt(handle, index, at).decode("utf-8", "replace")
                               for at in range(several)]
        result["values"] = values
        binary = []
        for index in range(c.mp3sBinaryFrameCount(handle)):
            frame = {"id": c.mp3sBinaryFrameId(handle, index).decode()}
            owner, description = c.mp3sBinaryFrameOwner(handle, index), c.mp3sBinaryFrameDescription(handle, index)
            if owner is not None:
                frame["owner"] = text(owner)
            if description is not None:
                frame["description"] = text(description)
            frame["bytes"] = c.mp3sBinaryFrameBytes(handle, index)
            binary.append(frame)
        result["binary"] = binary
        result["codePage"] = c.mp3sCodePage(handle)
        result["encoding"] = text(c.mp3sEncoding(handle))
        audio = None
        if c.mp3sHasAudio(handle):
            frames, delay, padding = (c.mp3sAudioFrames(handle), c.mp3sAudioEncoderDelay(handle),
                                      c.mp3sAudioEncoderPadding(handle))
            bitrate = c.mp3sAudioBitrate(handle)
            audio = {"duration": round(c.mp3sAudioDuration(handle) * 1000) / 1000,
                     "bitrate": bitrate or None, "sample_rate": c.mp3sAudioSampleRate(handle),
                     "channels": c.mp3sAudioChannels(handle),
                     "channel_mode": c.mp3sAudioChannelMode(handle).decode(),
                     "mpeg_version": c.mp3sAudioMpegVersion(handle).decode(),
                     "layer": c.mp3sAudioLayer(handle), "vbr": bool(c.mp3sAudioVbr(handle)),
                     "frames": None if frames < 0 else frames,
                     "encoder": text(c.mp3sAudioEncoder(handle)),
                     "encoder_delay": None if delay < 0 else delay,
                     "encoder_padding": None if padding < 0 else padding,
                     "duration_from": c.mp3sAudioDurationFrom(handle).decode(),
                     "audio_offset": c.mp3sAudioOffset(handle),
                     "stream_duration": round(c.mp3sAudioStreamDuration(handle) * 1000) / 1000,
                     "encoder_settings": text(c.mp3sAudioEncoderSettings(handle)),
                     "lowpass": c.mp3sAudioLowpass(handle) or None,
                     "replaygain_track_gain": unset_as_none(c.mp3sAudioTrackGain(handle)),
                     "replaygain_track_peak": unset_as_none(c.mp3sAudioTrackPeak(handle))}
        result["audio"] = audio
        result["tagTypes"] = [c.mp3sTagType(handle, index).decode()
                              for index in range(c.mp3sTagTypeCount(handle))]
        pictures = []
        for index in range(c.mp3sPictureCount(handle)):
            width, height = c.mp3sPictureWidth(handle, index), c.mp3sPictureHeight(handle, index)
            pictures.append({"type": c.mp3sPictureType(handle, index).decode(),
                             "type_code": c.mp3sPictureTypeCode(handle, index),
                             "mime": text(c.mp3sPictureMime(handle, index)),
                             "description": text(c.mp3sPictureDescription(handle, index)),
                             "bytes": c.mp3sPictureBytes(handle, index),
                             "width": width or None, "height": height or None})
            url = c.mp3sPictureUrl(handle, index)
            if url is not None:
                pictures[-1]["url"] = text(url)
            if c.mp3sPictureTruncated(handle, index):
                pictures[-1]["truncated"] = True
        result["pictures"] = pictures
        result["chapters"] = []  # the corpus has none; their calls would only add to this
        result["warnings"] = [text(c.mp3sWarning(handle, index))
                              for index in range(c.mp3sWarningCount(handle))]
        return result

    def read(paths):
        results = []
        for path in paths:
            name, given = _names.as_bytes(path)
            handle = library.mp3sReadPath(name, ctypes.byref(options))
            try:
                results.append(dict_of(handle, given))
            finally:
                library.mp3sFree(handle)
        return results
    return read


def through_json(jobs):
    """read_many without the extension: the batches' JSON parsed on the threads."""
    def read(paths):
        functions = _extension.functions
        _extension.functions = lambda library: None
        try:
            return mp3summary.read_many(paths, jobs=jobs)
        finally:
            _extension.functions = functions
    return read


def contenders(jobs, threads_for_mutagen):
    library = _library.default()
    options = library.options(None, None)
    found = {"read_many jobs=1": lambda paths: mp3summary.read_many(paths, jobs=1),
             f"read_many jobs={jobs}": lambda paths: mp3summary.read_many(paths, jobs=jobs)}
    if _extension.module() is None:
        print("python_bench.py: the compiled extension is not loaded (MP3SUMMARY_NATIVE): "
              "read_many goes through the JSON", file=sys.stderr)
    else:
        found["through JSON jobs=1"] = through_json(1)
        found[f"through JSON jobs={jobs}"] = through_json(jobs)
    found["ctypes accessors jobs=1"] = accessor_reader(library)

    # The GIL's share of the JSON way alone: the dicts made from texts already read.
    held_texts = {}

    def parse_only(paths):
        key = tuple(paths)
        if key not in held_texts:
            held_texts.clear()
            names = [_names.as_bytes(path)[0] for path in paths]
            held_texts[key] = [_reading.batch_text(library, names[start:start + _many.BATCH_FILES],
                                                   ctypes.byref(options))
                               for start in range(0, len(names), _many.BATCH_FILES)]
        return [json.loads(b"[" + text + b"]") for text in held_texts[key]]
    found["json.loads of the texts only"] = parse_only

    if mutagen is not None:
        found["mutagen"] = lambda paths: [read_with_mutagen(path) for path in paths]
        text_frames = text_frames_with_mutagen()
        found["mutagen text frames"] = lambda paths: [text_frames(path) for path in paths]
        if threads_for_mutagen:
            def mutagen_threads(paths):
                with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
                    return list(pool.map(read_with_mutagen, paths, chunksize=64))
            found[f"mutagen {jobs} threads"] = mutagen_threads
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("generator")
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--folder")
    parser.add_argument("--scaling", action="store_true",
                        help="also time read_many with 2, 8 and 16 threads")
    arguments = parser.parse_args()

    with tempfile.TemporaryDirectory() as scratch:
        folder = arguments.folder or scratch
        last = os.path.join(folder, "files", f"{arguments.files - 1:05d}.mp3")
        if not os.path.exists(last):
            subprocess.run([arguments.generator, folder, str(arguments.files)], check=True)
        paths = [os.path.join(folder, "files", f"{index:05d}.mp3") for index in range(arguments.files)]
        if mutagen is None:
            print("python_bench.py: mutagen not found (python3-mutagen); its row is left out",
                  file=sys.stderr)

        timed = contenders(arguments.jobs, True)
        if arguments.scaling:
            for jobs in (2, 8, 16):
                timed[f"read_many jobs={jobs}"] = (lambda count: lambda p: mp3summary.read_many(p, jobs=count))(jobs)
        for read in timed.values():  # warm-up: the files in the page cache, the module loaded
            read(paths)
        statuses = {result["status"] for result in mp3summary.read_many(paths)}
        # Each way of making the dicts makes the same ones.
        expected = mp3summary.read_many(paths)
        for name in ("through JSON jobs=1", "ctypes accessors jobs=1"):
            if name in timed and timed[name](paths) != expected:
                sys.exit(f"python_bench.py: {name} made other dicts than read_many")
        del expected
        rates = {name: [] for name in timed}
        order = list(timed)
        for _ in range(arguments.runs):
            random.shuffle(order)  # the machine's drift falls on every contender alike
            for name in order:
                # Each starts from the same collector's state: no garbage of the one before.
                gc.collect()
                started = time.perf_counter()
                timed[name](paths)
                rates[name].append(len(paths) / (time.perf_counter() - started))

    medians = {name: statistics.median(values) for name, values in rates.items()}
    print(f"{arguments.files} files of the mixed corpus, {arguments.runs} interleaved runs, "
          f"medians; statuses {sorted(statuses)}; Python {sys.version.split()[0]}, "
          f"{os.cpu_count()} CPUs")
    for name in sorted(medians, key=lambda key: -medians[key]):
        spread = f"{min(rates[name]):.0f}-{max(rates[name]):.0f}"
        print(f"  {name:24} {medians[name]:10.0f} files/s  (runs {spread})")
    serial, threaded = medians["read_many jobs=1"], medians[f"read_many jobs={arguments.jobs}"]
    print(f"| read_many jobs=1 files/s | read_many jobs={arguments.jobs} files/s | "
          f"mutagen text frames files/s | jobs=1 / mutagen text frames | "
          f"jobs={arguments.jobs} / jobs=1 |")
    print("| ---: | ---: | ---: | ---: | ---: |")
    if "mutagen text frames" in medians:
        peer = medians["mutagen text frames"]
        print(f"| {serial:.0f} | {threaded:.0f} | {peer:.0f} | {serial / peer:.2f}x | "
              f"{threaded / serial:.2f}x |")
    else:
        print(f"| {serial:.0f} | {threaded:.0f} | not installed | - | {threaded / serial:.2f}x |")


if __name__ == "__main__":
    main()
