"""Tags of MP3 files as people expect them, read by libmp3summary through ctypes.

    >>> import mp3summary
    >>> mp3summary.read("song.mp3")["tags"].get("title")

Each result is the dict that one line of `mp3summary --json` holds: "file", "ok",
"status" ("ok", "no_tag", "not_mp3", "io_error", "too_large"), "error" when not ok,
"tags" (each key's values joined with "/"), "values" (the keys with several values,
each as a list), "binary" (the frames held in binary: "id", "owner" or "description",
"bytes"), "codePage", "encoding", "audio", "tagTypes", "pictures", "chapters" and "warnings". A file that cannot be read gives
a result with its status; only bad arguments raise.

Each call takes `encoding` (an iconv name: legacy texts are decoded from it) and
`max_file_memory` (bytes one file may take, 64 MiB by default; a tag that claims more
is "too_large"), and `exact_duration` (True: every audio frame is counted for "audio",
which reads the whole file).

"audio" is None when no MPEG audio frame was found, else a dict: "duration" (seconds),
"bitrate" (bit/s or None), "sample_rate", "channels", "channel_mode", "mpeg_version",
"layer", "vbr", "frames", "encoder", "encoder_delay", "encoder_padding", "duration_from"
("xing", "info", "vbri", "estimate", "frame_scan") and "audio_offset".

The library is looked for as an explicit path given to `Reader`, then
$MP3SUMMARY_LIBRARY, then beside this module, then by the system's search.
"""
from . import _library, _many, _names, _reading
from ._library import LibraryNotFoundError

__all__ = ["read", "read_bytes", "read_many", "Reader", "LibraryNotFoundError"]


class Reader:
    """Reads through one loaded libmp3summary; `library_path` names it explicitly,
    and a path that cannot be loaded raises LibraryNotFoundError."""

    def __init__(self, library_path=None):
        self._library = _library.load(library_path)

    @classmethod
    def _over(cls, library):
        reader = cls.__new__(cls)
        reader._library = library
        return reader

    @property
    def library_path(self):
        return self._library.path

    def read(self, path, *, encoding=None, max_file_memory=None, exact_duration=False,
             pictures=False):
        """The summary of the file at `path` (str, bytes or os.PathLike). "file" in the
        result is `path` as given (os.fspath), so a name that is not UTF-8 opens again.
        With `pictures`, each picture also has "data", its bytes."""
        name_bytes, given = _names.as_bytes(path)
        options = self._library.options(encoding, max_file_memory, exact_duration, pictures)
        return _reading.read_path(self._library, name_bytes, given, options, pictures)

    def read_bytes(self, data, *, encoding=None, max_file_memory=None, exact_duration=False,
                   pictures=False):
        """The summary of a whole file held in memory (any bytes-like object); "file" is None."""
        options = self._library.options(encoding, max_file_memory, exact_duration, pictures)
        return _reading.read_memory(self._library, data, options, pictures)

    def read_many(self, paths, *, jobs=None, encoding=None, max_file_memory=None,
                  exact_duration=False):
        """The summaries of `paths`, in their order, read on `jobs` threads (default: 4,
        or fewer when this process may use fewer CPUs)."""
        jobs = _many.check_jobs(jobs)
        options = self._library.options(encoding, max_file_memory, exact_duration)
        return _many.read_many(self._library, paths, jobs, options)


_default_reader = None


def _reader():
    global _default_reader
    if _default_reader is None:
        # Two threads may both get here; they wrap the same loaded library.
        _default_reader = Reader._over(_library.default())
    return _default_reader


def read(path, *, encoding=None, max_file_memory=None, exact_duration=False, pictures=False):
    """The summary of the file at `path`; see Reader.read."""
    return _reader().read(path, encoding=encoding, max_file_memory=max_file_memory,
                          exact_duration=exact_duration, pictures=pictures)


def read_bytes(data, *, encoding=None, max_file_memory=None, exact_duration=False, pictures=False):
    """The summary of a file held in memory; see Reader.read_bytes."""
    return _reader().read_bytes(data, encoding=encoding, max_file_memory=max_file_memory,
                                exact_duration=exact_duration, pictures=pictures)


def read_many(paths, *, jobs=None, encoding=None, max_file_memory=None, exact_duration=False):
    """The summaries of many files read on threads; see Reader.read_many."""
    return _reader().read_many(paths, jobs=jobs, encoding=encoding,
                               max_file_memory=max_file_memory, exact_duration=exact_duration)
