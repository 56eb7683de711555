"""Tags of MP3 files as people expect them, read by libmp3summary through ctypes (and,
where it was built, the compiled mp3summary._native, which makes the dicts in C).

    >>> import mp3summary
    >>> mp3summary.read("song.mp3")["tags"].get("title")

read() takes a path or a binary file object, read_bytes() a file held in memory,
read_many() many paths, read on threads, and iter_read() as many, even endlessly many,
yielded in their order as they are read, with a few batches in memory at a time;
read_index() gives the tracks of an index that `mp3summary --index DB` made, as a pandas
frame, without opening a file.

Each result is the dict that one line of `mp3summary --json` holds: "file", "ok",
"status" ("ok", "no_tag", "not_mp3", "io_error", "too_large"), "error" when not ok,
"tags" (each key's values joined with "/"), "values" (the keys with several values,
each as a list), "binary" (the frames held in binary: "id", "owner" or "description",
"bytes"), "codePage", "encoding", "audio", "tagTypes", "pictures", "chapters" and "warnings". A file that cannot be read gives
a result with its status; only bad arguments raise.

Each call takes `encoding` (an iconv name: legacy texts are decoded from it),
`max_file_memory` (bytes one file may take, 64 MiB by default; a tag that claims more
is "too_large"), `exact_duration` (True: every audio frame is counted for "audio",
which reads the whole file), `pictures` (True: each picture has "data", its bytes) and
`raw` (True: "raw" holds the reader's own summary). The shapes are the TypedDicts
Result, Audio, Picture, Chapter, BinaryFrame and Raw.

"audio" is None when no MPEG audio frame was found, else a dict: "duration" (seconds),
"bitrate" (bit/s or None), "sample_rate", "channels", "channel_mode", "mpeg_version",
"layer", "vbr", "frames", "encoder", "encoder_delay", "encoder_padding", "duration_from"
("xing", "info", "vbri", "estimate", "frame_scan", and with "+lame" where the encoder's delay
and padding were taken off), "audio_offset", "stream_duration", "encoder_settings",
"lowpass", "replaygain_track_gain" and "replaygain_track_peak".

The library is looked for as an explicit path given to `Reader`, then
$MP3SUMMARY_LIBRARY, then beside this module, then by the system's search; the compiled
part as $MP3SUMMARY_NATIVE, then beside this module.
"""
from __future__ import annotations

from typing import BinaryIO, Iterable, Iterator, List, Optional, Union, cast

from . import _library, _many, _names, _reading
from ._index import read_index
from ._library import LibraryNotFoundError
from ._types import (Audio, BinaryFrame, Chapter, PathArgument, Picture, Raw, RawProperty,
                     Result)
from ._version import __version__

__all__ = ["read", "read_bytes", "read_many", "iter_read", "Reader", "LibraryNotFoundError", "Result",
           "Audio", "Picture", "Chapter", "BinaryFrame", "Raw", "RawProperty", "read_index",
           "__version__"]

# What read() takes: a name, or a binary file object.
Source = Union[PathArgument, BinaryIO]
BytesLike = Union[bytes, bytearray, memoryview]


def _is_path(source: object) -> bool:
    return isinstance(source, (str, bytes)) or hasattr(type(source), "__fspath__")


class Reader:
    """Reads through one loaded libmp3summary; `library_path` names it explicitly,
    and a path that cannot be loaded raises LibraryNotFoundError."""

    def __init__(self, library_path: Optional[PathArgument] = None) -> None:
        self._library = _library.load(library_path)

    @classmethod
    def _over(cls, library: _library.Library) -> Reader:
        reader = cls.__new__(cls)
        reader._library = library
        return reader

    @property
    def library_path(self) -> str:
        return self._library.path

    def read(self, source: Source, *, encoding: Optional[str] = None,
             max_file_memory: Optional[int] = None, exact_duration: bool = False,
             pictures: bool = False, raw: bool = False) -> Result:
        """The summary of the file at `source`: a path (str, bytes or os.PathLike), whose
        "file" in the result is the path as given (os.fspath), so a name that is not UTF-8
        opens again; or a binary file object, read through its descriptor when it is over
        a regular file, else through its bytes, whole from its start, its position left as
        it was ("file" is its name, or None). With `pictures`, each picture also has
        "data", its bytes; with `raw`, "raw" is the reader's own summary."""
        options = self._library.options(encoding, max_file_memory, exact_duration, pictures, raw)
        if not _is_path(source) and (hasattr(source, "read") or hasattr(source, "fileno")):
            return _reading.read_stream(self._library, source, options, pictures)
        name_bytes, given = _names.as_bytes(cast(PathArgument, source))
        return _reading.read_path(self._library, name_bytes, given, options, pictures)

    def read_bytes(self, data: BytesLike, *, encoding: Optional[str] = None,
                   max_file_memory: Optional[int] = None, exact_duration: bool = False,
                   pictures: bool = False, raw: bool = False) -> Result:
        """The summary of a whole file held in memory (any bytes-like object); "file" is None."""
        options = self._library.options(encoding, max_file_memory, exact_duration, pictures, raw)
        return _reading.read_memory(self._library, data, options, pictures)

    def read_many(self, paths: Iterable[PathArgument], *, jobs: Optional[int] = None,
                  encoding: Optional[str] = None, max_file_memory: Optional[int] = None,
                  exact_duration: bool = False, pictures: bool = False,
                  raw: bool = False) -> List[Result]:
        """The summaries of `paths` (an iterable of paths; one path alone is refused), in
        their order, read on `jobs` threads (default: 4, or fewer when this process may use
        fewer CPUs)."""
        if _is_path(paths):
            raise TypeError(f"read_many takes an iterable of paths, not one path "
                            f"({type(paths).__name__}): use read() for one file")
        jobs = _many.check_jobs(jobs)
        options = self._library.options(encoding, max_file_memory, exact_duration, pictures, raw)
        return _many.read_many(self._library, paths, jobs, options, pictures)

    def iter_read(self, paths: Iterable[PathArgument], *, jobs: Optional[int] = None,
                  encoding: Optional[str] = None, max_file_memory: Optional[int] = None,
                  exact_duration: bool = False, pictures: bool = False,
                  raw: bool = False) -> Iterator[Result]:
        """A generator of the summaries of `paths` (any iterable of paths, endless too), in
        their order, read as read_many reads them, a few batches ahead of the caller: its
        memory does not grow with the count. A name that is not a path raises when reached."""
        if _is_path(paths):
            raise TypeError(f"iter_read takes an iterable of paths, not one path "
                            f"({type(paths).__name__}): use read() for one file")
        jobs = _many.check_jobs(jobs)
        options = self._library.options(encoding, max_file_memory, exact_duration, pictures, raw)
        return _many.iter_read(self._library, paths, jobs, options, pictures)


_default_reader: Optional[Reader] = None


def _reader() -> Reader:
    global _default_reader
    if _default_reader is None:
        # Two threads may both get here; they wrap the same loaded library.
        _default_reader = Reader._over(_library.default())
    return _default_reader


def read(source: Source, *, encoding: Optional[str] = None, max_file_memory: Optional[int] = None,
         exact_duration: bool = False, pictures: bool = False, raw: bool = False) -> Result:
    """The summary of the file at `source` (a path or a binary file object); see Reader.read."""
    return _reader().read(source, encoding=encoding, max_file_memory=max_file_memory,
                          exact_duration=exact_duration, pictures=pictures, raw=raw)


def read_bytes(data: BytesLike, *, encoding: Optional[str] = None,
               max_file_memory: Optional[int] = None, exact_duration: bool = False,
               pictures: bool = False, raw: bool = False) -> Result:
    """The summary of a file held in memory; see Reader.read_bytes."""
    return _reader().read_bytes(data, encoding=encoding, max_file_memory=max_file_memory,
                                exact_duration=exact_duration, pictures=pictures, raw=raw)


def read_many(paths: Iterable[PathArgument], *, jobs: Optional[int] = None,
              encoding: Optional[str] = None, max_file_memory: Optional[int] = None,
              exact_duration: bool = False, pictures: bool = False,
              raw: bool = False) -> List[Result]:
    """The summaries of many files read on threads; see Reader.read_many."""
    return _reader().read_many(paths, jobs=jobs, encoding=encoding,
                               max_file_memory=max_file_memory, exact_duration=exact_duration,
                               pictures=pictures, raw=raw)


def iter_read(paths: Iterable[PathArgument], *, jobs: Optional[int] = None,
              encoding: Optional[str] = None, max_file_memory: Optional[int] = None,
              exact_duration: bool = False, pictures: bool = False,
              raw: bool = False) -> Iterator[Result]:
    """The summaries of many files as a generator, in their order; see Reader.iter_read."""
    return _reader().iter_read(paths, jobs=jobs, encoding=encoding,
                               max_file_memory=max_file_memory, exact_duration=exact_duration,
                               pictures=pictures, raw=raw)
