"""File names between Python and the C API: bytes for the library, and back in the
caller's own form, so that a name which is not UTF-8 opens again."""
from __future__ import annotations

import os
import sys
from typing import Optional, Tuple

from ._types import PathArgument


_FILE_SYSTEM_ENCODING = sys.getfilesystemencoding()
_FILE_SYSTEM_ERRORS = sys.getfilesystemencodeerrors()


def as_bytes(path: PathArgument) -> Tuple[bytes, str]:
    """The bytes of a path given as str, bytes or os.PathLike, and the str to report it as.

    A str is encoded as the file system encodes it (surrogateescape), so a name that
    came from os.listdir or sys.argv gives back its exact bytes; bytes are decoded the same
    way, so the str reported opens the same file."""
    if type(path) is str:  # the common case, without os.fsencode's own checks
        try:
            encoded = path.encode(_FILE_SYSTEM_ENCODING, _FILE_SYSTEM_ERRORS)
        except UnicodeEncodeError as error:
            raise ValueError(f"path {path!r} cannot be encoded as a file name: {error}") from None
        if b"\0" in encoded:
            raise ValueError(f"path {path!r} contains a zero byte")
        return encoded, path
    try:
        given = os.fspath(path)
    except TypeError:
        raise TypeError(f"a path must be str, bytes or os.PathLike, not {type(path).__name__}") from None
    if isinstance(given, str):
        try:
            encoded = os.fsencode(given)
        except UnicodeEncodeError as error:
            raise ValueError(f"path {given!r} cannot be encoded as a file name: {error}") from None
    else:
        encoded = given
    if b"\0" in encoded:
        raise ValueError(f"path {given!r} contains a zero byte")
    return encoded, encoded.decode(_FILE_SYSTEM_ENCODING, _FILE_SYSTEM_ERRORS)


def hex_unless_utf8(name: bytes) -> Optional[str]:
    """The name's bytes as hex when they are not valid UTF-8, as the JSON's fileBytes has them."""
    try:
        name.decode("utf-8")
        return None
    except UnicodeDecodeError:
        return name.hex()
