"""Finding and loading libmp3summary, and the prototypes of its C functions."""
from __future__ import annotations

import ctypes
import os
import threading
from typing import Any, Dict, List, Optional, Tuple, Union

SONAME = "libmp3summary.so.1"
ENVIRONMENT_VARIABLE = "MP3SUMMARY_LIBRARY"


class LibraryNotFoundError(OSError):
    """libmp3summary could not be loaded from any of the places looked at."""


# Mp3sOptions.flags: MP3S_WANT_RAW, MP3S_WANT_EXACT_DURATION, MP3S_WANT_PICTURE_DATA.
WANT_RAW = 0x1
WANT_EXACT_DURATION = 0x2
WANT_PICTURE_DATA = 0x4


class Options(ctypes.Structure):
    _fields_ = [
        ("structSize", ctypes.c_uint32),
        ("encoding", ctypes.c_char_p),
        ("maxFileMemory", ctypes.c_uint64),
        ("flags", ctypes.c_uint32),
    ]


# name: (result type, argument types, whether the call lets go of the GIL). Only what the
# module calls. The reads let go of it, so that files are read on threads at once; the
# short calls keep it, since handing the GIL back and forth costs more than they do
# and, on many threads, makes every file wait for a sleeping thread to wake.
_PROTOTYPES: Dict[str, Tuple[Any, List[Any], bool]] = {
    "mp3sOptionsInit": (None, [ctypes.POINTER(Options)], False),
    "mp3sEncodingKnown": (ctypes.c_int, [ctypes.c_char_p], False),
    "mp3sReadPath": (ctypes.c_void_p, [ctypes.c_char_p, ctypes.POINTER(Options)], True),
    "mp3sReadFd": (ctypes.c_void_p, [ctypes.c_int, ctypes.POINTER(Options)], True),
    "mp3sReadMemory": (ctypes.c_void_p, [ctypes.c_void_p, ctypes.c_size_t, ctypes.POINTER(Options)],
                       True),
    "mp3sFree": (None, [ctypes.c_void_p], False),
    "mp3sFailure": (ctypes.c_void_p, [ctypes.c_int, ctypes.c_int, ctypes.c_char_p], False),
    # The text belongs to the result: taken as a raw pointer and copied before mp3sFree.
    "mp3sJson": (ctypes.c_void_p, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t], False),
    # Many files in one call: the GIL is let go once for all of them.
    "mp3sJsonOfPaths": (ctypes.c_void_p, [ctypes.POINTER(ctypes.c_char_p), ctypes.c_size_t,
                                          ctypes.POINTER(Options), ctypes.POINTER(ctypes.c_size_t)],
                        True),
    "mp3sFreeText": (None, [ctypes.c_void_p], False),
    "mp3sPictureCount": (ctypes.c_size_t, [ctypes.c_void_p], False),
    "mp3sPictureData": (ctypes.c_void_p, [ctypes.c_void_p, ctypes.c_size_t,
                                          ctypes.POINTER(ctypes.c_size_t)], False),
}


class Library:
    """libmp3summary loaded into this process, with its functions typed."""

    # The functions of _PROTOTYPES, set from the library.
    mp3sOptionsInit: Any
    mp3sEncodingKnown: Any
    mp3sReadPath: Any
    mp3sReadFd: Any
    mp3sReadMemory: Any
    mp3sFree: Any
    mp3sFailure: Any
    mp3sJson: Any
    mp3sJsonOfPaths: Any
    mp3sFreeText: Any
    mp3sPictureCount: Any
    mp3sPictureData: Any

    def __init__(self, path: str) -> None:
        self.path = path
        try:
            # One library, two views: CDLL's calls let go of the GIL, PyDLL's keep it.
            releasing = ctypes.CDLL(path)
            holding = ctypes.PyDLL(path)
        except OSError as error:
            raise LibraryNotFoundError(f"cannot load {path}: {error}") from error
        # Where the compiled extension takes its functions' addresses from, and its table.
        self.handle = holding
        self.native_functions: Any = None
        for name, (result_type, argument_types, lets_go) in _PROTOTYPES.items():
            try:
                function = getattr(releasing if lets_go else holding, name)
            except AttributeError:
                raise LibraryNotFoundError(f"{path} is not libmp3summary: it has no {name}") from None
            function.restype = result_type
            function.argtypes = argument_types
            setattr(self, name, function)

    def options(self, encoding: Optional[str], max_file_memory: Optional[int],
                exact_duration: bool = False, pictures: bool = False,
                raw: bool = False) -> Options:
        """An Mp3sOptions with the library's defaults and, when given, a forced encoding,
        a per-file memory bound, the audio's frames all counted, the pictures' bytes and
        the reader's own summary."""
        options = Options()
        self.mp3sOptionsInit(ctypes.byref(options))
        for option, wanted, flag in (("exact_duration", exact_duration, WANT_EXACT_DURATION),
                                   ("pictures", pictures, WANT_PICTURE_DATA),
                                   ("raw", raw, WANT_RAW)):
            if not isinstance(wanted, bool):
                raise TypeError(f"{option} must be a bool, not {type(wanted).__name__}")
            if wanted:
                options.flags |= flag
        if encoding is not None:
            if not isinstance(encoding, str):
                raise TypeError(f"encoding must be a str or None, not {type(encoding).__name__}")
            name = encoding.encode("ascii", "strict") if encoding.isascii() else None
            if not name or b"\0" in name or not self.mp3sEncodingKnown(name):
                raise ValueError(f"unknown encoding: {encoding!r}")
            options.encoding = name
        if max_file_memory is not None:
            if isinstance(max_file_memory, bool) or not isinstance(max_file_memory, int):
                raise TypeError("max_file_memory must be an int or None, not "
                                f"{type(max_file_memory).__name__}")
            # 0 would mean the default to the library; None says that here.
            if not 1 <= max_file_memory < 2 ** 64:
                raise ValueError(f"max_file_memory must be from 1 byte up, not {max_file_memory}")
            options.maxFileMemory = max_file_memory
        return options


def _beside_module() -> Optional[str]:
    candidate = os.path.join(os.path.dirname(os.path.abspath(__file__)), SONAME)
    # The wheel carries the library here, with the libmp3reader it finds beside itself; an
    # install links it here, and loading the link's target keeps the library's own $ORIGIN
    # pointing at the folder where libmp3reader lies.
    return os.path.realpath(candidate) if os.path.exists(candidate) else None


def load(path: Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]", None] = None) -> Library:
    """Load the library from `path`, or else from $MP3SUMMARY_LIBRARY, from beside
    this module, or by the system's search. A path that is named but cannot be loaded
    raises LibraryNotFoundError instead of falling back."""
    if path is not None:
        return Library(os.fsdecode(path))
    named = os.environ.get(ENVIRONMENT_VARIABLE)
    if named:
        return Library(named)
    beside = _beside_module()
    if beside is not None:
        return Library(beside)
    try:
        return Library(SONAME)
    except LibraryNotFoundError as error:
        raise LibraryNotFoundError(
            f"{SONAME} not found: set {ENVIRONMENT_VARIABLE}, install the module with "
            f"the library (the wheel, the Debian package or cmake --install), or put the "
            f"library on the system's search path ({error})") from None


_default: Optional[Library] = None
_default_lock = threading.Lock()


def default() -> Library:
    """The library the module-level functions use, loaded on first use."""
    global _default
    if _default is None:
        with _default_lock:
            if _default is None:
                _default = load()
    return _default
