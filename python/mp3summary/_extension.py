"""The optional compiled part, mp3summary._native: results made into dicts in C and batches
of files read with the GIL let go. Without it, the module reads the same results through
ctypes and the library's JSON, only more slowly.

It is looked for as $MP3SUMMARY_NATIVE (a path, as a build's tests name it; one that cannot
be loaded raises), then beside this module. It calls libmp3summary through the addresses
of the functions that ctypes loaded, so Reader(library_path) holds for it too."""
from __future__ import annotations

import ctypes
import importlib.machinery
import importlib.util
import os
import sys
import threading
from types import ModuleType
from typing import Any, Optional

from . import _library

ENVIRONMENT_VARIABLE = "MP3SUMMARY_NATIVE"
MODULE_NAME = __name__.rpartition(".")[0] + "._native"

_loaded: Optional[ModuleType] = None
_looked = False
_lock = threading.Lock()


def _load_from(path: str) -> ModuleType:
    loader = importlib.machinery.ExtensionFileLoader(MODULE_NAME, path)
    found = importlib.util.spec_from_file_location(MODULE_NAME, path, loader=loader)
    if found is None:
        raise ImportError(f"{path} cannot be loaded as {MODULE_NAME}")
    module = importlib.util.module_from_spec(found)
    loader.exec_module(module)
    sys.modules[MODULE_NAME] = module
    return module


def module() -> Any:
    """mp3summary._native, or None when it was not built or installed."""
    global _loaded, _looked
    if not _looked:
        with _lock:
            if not _looked:
                named = os.environ.get(ENVIRONMENT_VARIABLE)
                if named:
                    _loaded = _load_from(named)
                else:
                    try:
                        from . import _native
                        _loaded = _native
                    except ImportError:
                        _loaded = None
                _looked = True
    return _loaded


def functions(library: _library.Library) -> Any:
    """The extension's table of `library`'s functions (made once per library), or None
    without the extension."""
    native = module()
    if native is None:
        return None
    table = library.native_functions
    if table is None:
        addresses = []
        for name in native.FUNCTIONS:
            try:
                function = getattr(library.handle, name)
            except AttributeError:
                raise _library.LibraryNotFoundError(
                    f"{library.path} is not the libmp3summary of this module: it has no {name}") from None
            addresses.append(ctypes.cast(function, ctypes.c_void_p).value)
        table = native.bind(addresses)
        library.native_functions = table  # two threads may both make one; either serves
    return table
