"""One file, or one buffer, read into the dict that `mp3summary --json` prints for it."""
import ctypes
import json

from . import _names

_OUT_OF_MEMORY = "out of memory"


def failed(name_bytes, error):
    """The shape of a result that the library could not even allocate."""
    result = {"file": None}
    if name_bytes is not None:
        hex_name = _names.hex_unless_utf8(name_bytes)
        if hex_name is not None:
            result["fileBytes"] = hex_name
    result.update({"ok": False, "status": "io_error", "error": error, "tags": {},
                   "values": {}, "binary": [], "codePage": 0, "encoding": None, "audio": None,
                   "warnings": []})
    return result


def json_text(library, handle, name_bytes, pictures=None):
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


def _with_picture_data(result, pictures):
    """Each picture of `result` with "data", its bytes, as read alongside its JSON."""
    if pictures is not None:
        for picture, data in zip(result.get("pictures", []), pictures):
            picture["data"] = data
    return result


def batch_text(library, names, options_reference):
    """The JSON objects of the files named, joined with ",", as bytes; None when memory ran out."""
    paths = (ctypes.c_char_p * len(names))(*names)
    length = ctypes.c_size_t(0)
    text = library.mp3sJsonOfPaths(paths, len(names), options_reference, ctypes.byref(length))
    if not text:
        return None
    try:
        return ctypes.string_at(text, length.value)
    finally:
        library.mp3sFreeText(text)


def with_name(result, name_bytes, given):
    # The JSON holds a name that is not UTF-8 with U+FFFD; the caller gets back its own
    # str (surrogateescape) or bytes, which open the same file.
    if result is None:
        result = failed(name_bytes, _OUT_OF_MEMORY)
    result["file"] = given
    return result


def read_path(library, name_bytes, given, options, pictures=False):
    """Read the file whose name is `name_bytes`; `given` is the name as the caller gave it."""
    data = [] if pictures else None
    handle = library.mp3sReadPath(name_bytes, ctypes.byref(options))
    text = json_text(library, handle, name_bytes, data)
    result = None if text is None else _with_picture_data(json.loads(text), data)
    return with_name(result, name_bytes, given)


def _buffer_address(data):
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


def read_memory(library, data, options, pictures=False):
    pointer, size, _owner = _buffer_address(data)
    pictures_data = [] if pictures else None
    text = json_text(library, library.mp3sReadMemory(pointer, size, ctypes.byref(options)), None,
                     pictures_data)
    if text is None:
        return failed(None, _OUT_OF_MEMORY)
    return _with_picture_data(json.loads(text), pictures_data)
