"""Prints, relative to an install prefix, the folder where this interpreter finds
pure-Python modules for that prefix. Debian's interpreter has the scheme
'posix_local' for /usr/local (PREFIX/lib/python3.X/dist-packages, a folder that its
sys.path holds for /usr/local and for /usr alike); other interpreters take 'posix_prefix'."""
import os
import sysconfig

if "posix_local" in sysconfig.get_scheme_names():
    # posix_local puts "/local" after its base: /usr gives /usr/local/lib/...
    path = sysconfig.get_path("purelib", "posix_local", vars={"base": "/usr"})
    root = "/usr/local"
else:
    path = sysconfig.get_path("purelib", "posix_prefix", vars={"base": "/PREFIX"})
    root = "/PREFIX"
print(os.path.relpath(path, root), end="")
