"""One file, or one buffer, read into the dict that `mp3summary --json` prints for it."""
from __future__ import annotations

import ctypes
import io
import json
import os
import stat
from typing import Any, Dict, List, Optional, Tuple, Union, cast

from . import _extension, _library, _names
from ._types import Picture, Result

_OUT_OF_MEMORY = "out of memory"
# Mp3sStatus MP3S_TOO_LARGE.
_TOO_LARGE = 4
# MP3S_DEFAULT_MAX_FILE_MEMORY, the bound when Mp3sOptions.maxFileMemory is 0.
_DEFAULT_MAX_FILE_MEMORY = 64 * 1024 * 1024


_IO_ERROR = 3  # MP3S_IO_ERROR
_ENOMEM = 12

# The JSON of a failed result as the library writes it (mp3sFailure), by library: a result
# the library could not make has the members and shape of every other failure.
_failure_texts: Dict[str, bytes] = {}


def failure_shape(library: _library.Library) -> None:
    """Learns how `library` writes a failure, once, while memory is there to ask it."""
    if library.path in _failure_texts:
        return
    make = library.handle.mp3sFailure
    make.restype = ctypes.c_void_p
    make.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_char_p]
    handle = make(_IO_ERROR, _ENOMEM, b"")
    text = json_text(library, handle, None)
    if text is None:
        raise MemoryError("libmp3summary ran out of memory")
    _failure_texts[library.path] = text


def failed(library: _library.Library, name_bytes: Optional[bytes], error: str, raw: bool = False) -> Result:
    """The dict of a result that the library could not even allocate, in the shape of its failures."""
    failure_shape(library)
    shape = cast(Dict[str, Any], json.loads(_failure_texts[library.path]))
    result: Dict[str, Any] = {}
    for member, value in shape.items():
        # "fileBytes" follows "file", and "raw" stands before "warnings", as in every object.
        if member == "warnings" and raw:
            result["raw"] = None
        result[member] = value
        if member == "file" and name_bytes is not None:
            hex_name = _names.hex_unless_utf8(name_bytes)
            if hex_name is not None:
                result["fileBytes"] = hex_name
    result["error"] = error
    return cast(Result, result)


def json_text(library: _library.Library, handle: Optional[int], name_bytes: Optional[bytes],
              pictures: Optional[List[Optional[bytes]]] = None) -> Optional[bytes]:
    """The JSON object of `handle` as bytes, or None when memory ran out; frees the handle.
    A list given as `pictures` gets each picture's bytes, where they were read."""
    if not handle:
        return None
    try:
        if pictures is not None:
            size = ctypes.c_size_t(0)
            for index in range(library.mp3sPictureCount(handle)):
                data = library.mp3sPictureData(handle, index, ctypes.byref(size))
                pictures.append(ctypes.string_at(data, size.value) if data else None)
        if name_bytes is None:
            text = library.mp3sJson(handle, None, 0)
        else:
            text = library.mp3sJson(handle, name_bytes, len(name_bytes))
        return ctypes.string_at(text) if text else None
    finally:
        library.mp3sFree(handle)


def _with_picture_data(result: Result, pictures: Optional[List[Optional[bytes]]]) -> Result:
    """Each picture of `result` with "data", its bytes, as read alongside its JSON."""
    if pictures is not None:
        picture: Picture
        for picture, data in zip(result.get("pictures", []), pictures):
            picture["data"] = data
    return result


def batch_text(library: _library.Library, names: List[bytes],
               options_reference: Any) -> Optional[bytes]:
    """The JSON objects of the files named, joined with ",", as bytes; None when memory ran out."""
    failure_shape(library)
    paths = (ctypes.c_char_p * len(names))(*names)
    length = ctypes.c_size_t(0)
    text = library.mp3sJsonOfPaths(paths, len(names), options_reference, ctypes.byref(length))
    if not text:
        return None
    try:
        return ctypes.string_at(text, length.value)
    finally:
        library.mp3sFreeText(text)


def with_name(library: _library.Library, result: Optional[Result], name_bytes: Optional[bytes],
              given: str, raw: bool = False) -> Result:
    # The JSON holds a name that is not UTF-8 with U+FFFD; the caller gets back a str
    # (surrogateescape) that opens the same file, "" for a source without a name.
    if result is None:
        result = failed(library, name_bytes, _OUT_OF_MEMORY, raw)
    result["file"] = given
    return result


def wants_raw(options: _library.Options) -> bool:
    return bool(options.flags & _library.WANT_RAW)


def _from_handle(library: _library.Library, handle: Optional[int], name_bytes: Optional[bytes],
                 given: str, options: _library.Options,
                 pictures: bool) -> Result:
    """The dict of a result read through ctypes (made by the extension when it is there);
    frees the handle."""
    failure_shape(library)
    native = _extension.functions(library)
    if native is not None and handle:
        try:
            made: Result = _extension.module().result(native, handle, name_bytes, given,
                                                      ctypes.addressof(options), pictures)
            return made
        finally:
            library.mp3sFree(handle)
    data: Optional[List[Optional[bytes]]] = [] if pictures else None
    text = json_text(library, handle, name_bytes, data)
    result = None if text is None else _with_picture_data(cast(Result, json.loads(text)), data)
    return with_name(library, result, name_bytes, given, wants_raw(options))


def read_path(library: _library.Library, name_bytes: bytes, given: str,
              options: _library.Options, pictures: bool = False) -> Result:
    """Read the file whose name is `name_bytes`; `given` is the name as the caller gave it."""
    handle = library.mp3sReadPath(name_bytes, ctypes.byref(options))
    return _from_handle(library, handle, name_bytes, given, options, pictures)


def _regular_file_descriptor(stream: Any) -> Optional[int]:
    """The descriptor of a file object over a regular file, else None (a pipe, a socket,
    an object with no descriptor), whose bytes are then read through the object."""
    fileno = getattr(stream, "fileno", None)
    if fileno is None:
        return None
    try:
        descriptor = fileno()
        if not isinstance(descriptor, int) or not stat.S_ISREG(os.fstat(descriptor).st_mode):
            return None
    except (OSError, ValueError):  # io.UnsupportedOperation is both
        return None
    return descriptor


# Bytes asked of a stream at a time while it is read into memory.
_STREAM_CHUNK = 1 << 20


def _claimed_tag_bytes(head: bytes) -> int:
    """What an ID3v2 header at the start claims, with its header and a footer, as the library
    takes the size bytes (a byte of 128 or more taken whole); 0 without one."""
    if len(head) < 10 or not head.startswith(b"ID3"):
        return 0
    return 20 + sum(byte << shift for byte, shift in zip(head[6:10], (21, 14, 7, 0)))


def _stream_bytes(stream: Any, bound: int) -> Optional[bytes]:
    """A file object's bytes from its start (what is left of a stream that cannot seek),
    its position left where it was; None once it holds more than `bound` bytes past what
    its tag claims, so that a pipe or a device is never read whole into memory first."""
    read = getattr(stream, "read", None)
    if read is None:
        raise TypeError(f"a file object must have read(), not {type(stream).__name__}")
    position = None
    try:
        if stream.seekable():
            position = stream.tell()
            stream.seek(0)
    except (AttributeError, OSError, ValueError):
        position = None
    data = bytearray()
    limit: Optional[int] = None
    try:
        while limit is None or len(data) <= limit:
            wanted = 10 - len(data) if limit is None else min(_STREAM_CHUNK, limit + 1 - len(data))
            chunk = read(wanted)
            if not isinstance(chunk, (bytes, bytearray, memoryview)):
                raise TypeError("a file object must give bytes (open it with 'rb'), not "
                                f"{type(chunk).__name__}")
            if not chunk:
                break
            data += chunk
            if limit is None and len(data) >= 10:
                limit = _claimed_tag_bytes(bytes(data[:10])) + bound
    finally:
        if position is not None:
            stream.seek(position)
    return None if limit is not None and len(data) > limit else bytes(data)


def stream_name(stream: Any) -> Tuple[Optional[bytes], str]:
    """The name a file object was opened with, as (bytes, str), or (None, "")."""
    name = getattr(stream, "name", None)
    if not isinstance(name, (str, bytes)):
        return None, ""
    try:
        return _names.as_bytes(name)
    except ValueError:
        return None, ""


def read_stream(library: _library.Library, stream: Any, options: _library.Options,
                pictures: bool = False) -> Result:
    """A binary file object read through its descriptor when it is over a regular file
    (whole, its position untouched), else through its bytes. "file" is its name, if any."""
    if isinstance(stream, io.TextIOBase):
        raise TypeError("a file object must be opened in binary mode ('rb'), not text mode")
    name_bytes, given = stream_name(stream)
    descriptor = _regular_file_descriptor(stream)
    if descriptor is None:
        bound = options.maxFileMemory or _DEFAULT_MAX_FILE_MEMORY
        data = _stream_bytes(stream, bound)
        if data is None:
            handle = library.mp3sFailure(_TOO_LARGE, 0, b"the stream holds more than the per-file "
                                         b"bound of %d bytes past its tag" % bound)
            return _from_handle(library, handle, name_bytes, given, options, pictures)
        return read_memory(library, data, options, pictures, name_bytes, given)
    # Bytes written through the object and not yet flushed are part of the file too.
    writable = getattr(stream, "writable", None)
    if writable is not None and writable():
        stream.flush()
    handle = library.mp3sReadFd(descriptor, ctypes.byref(options))
    return _from_handle(library, handle, name_bytes, given, options, pictures)


def _buffer_address(data: Any) -> Tuple[Any, int, Any]:
    """(pointer argument, size, owner to keep alive) for any contiguous bytes-like object."""
    if isinstance(data, bytes):
        return data, len(data), data
    try:
        view = memoryview(data)
    except TypeError:
        raise TypeError(f"data must be a bytes-like object, not {type(data).__name__}") from None
    if not view.contiguous:
        raise ValueError("data must be a contiguous buffer")
    view = view.cast("B")
    if view.readonly:
        copy = view.tobytes()
        return copy, len(copy), copy
    array = (ctypes.c_char * view.nbytes).from_buffer(view)
    return array, view.nbytes, (view, array)


def read_memory(library: _library.Library, data: Any, options: _library.Options,
                pictures: bool = False, name_bytes: Optional[bytes] = None,
                given: str = "") -> Result:
    pointer, size, _owner = _buffer_address(data)
    handle = library.mp3sReadMemory(pointer, size, ctypes.byref(options))
    return _from_handle(library, handle, name_bytes, given, options, pictures)
