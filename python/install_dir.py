"""Prints where this interpreter finds pure-Python modules for an install prefix.

With a prefix (`install_dir.py PREFIX`): the absolute folder. It is the first of the
interpreter's own module folders that is the prefix's (its part under the prefix starts
with lib: /usr gives Debian's /usr/lib/python3/dist-packages, /usr/local gives
/usr/local/lib/python3.X/dist-packages, ~/.local the user site-packages); a prefix that
none belongs to gets PREFIX plus the folder below, which then needs PYTHONPATH.

Without one: that folder below, relative to any prefix. Debian's interpreter has the
scheme 'posix_local' (PREFIX/lib/python3.X/dist-packages); others take 'posix_prefix'."""
import os
import site
import sys
import sysconfig


def relative_folder():
    if "posix_local" in sysconfig.get_scheme_names():
        # posix_local puts "/local" after its base: /usr gives /usr/local/lib/...
        path = sysconfig.get_path("purelib", "posix_local", vars={"base": "/usr"})
        root = "/usr/local"
    else:
        path = sysconfig.get_path("purelib", "posix_prefix", vars={"base": "/PREFIX"})
        root = "/PREFIX"
    return os.path.relpath(path, root)


def searched_folders():
    """The folders this interpreter imports installed modules from, its own first."""
    folders = list(site.getsitepackages())
    # The user site-packages is searched once it exists, unless the user site is off.
    if site.ENABLE_USER_SITE:
        folders.append(site.getusersitepackages())
    # Anything else on the path that is a module folder (a venv's, a PYTHONPATH entry's),
    # not the standard library nor this script's own folder.
    folders += [entry for entry in sys.path
                if os.path.basename(entry.rstrip("/")) in ("site-packages", "dist-packages")]
    return folders


def folder_for(prefix):
    real_prefix = os.path.realpath(prefix)
    for folder in searched_folders():
        below = os.path.relpath(os.path.realpath(folder), real_prefix)
        if below.startswith("lib") and not below.startswith(".."):
            return os.path.join(prefix, below)
    folder = os.path.join(prefix, relative_folder())
    print(f"note: {sys.executable} searches no module folder of {prefix}: the module goes to "
          f"{folder}, for PYTHONPATH", file=sys.stderr)
    return folder


if len(sys.argv) > 1:
    print(folder_for(sys.argv[1]), end="")
else:
    print(relative_folder(), end="")
