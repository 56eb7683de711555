"""Builds the wheel that carries libmp3summary and libmp3reader inside the package, staged
by the CMake target python_wheel (python_wheel.cmake) beside pyproject.toml. The
libraries are machine code, so the wheel is for this platform; the module over them is
ctypes, so it is for any Python 3 (py3-none-PLATFORM) unless an extension module is inside:
then for every CPython 3.8 and later (cp38-abi3-PLATFORM), the extension being of the
limited API."""
import os

from setuptools import Distribution, setup

try:
    from setuptools.command.bdist_wheel import bdist_wheel
except ImportError:  # setuptools before 70.1 takes it from the wheel package
    from wheel.bdist_wheel import bdist_wheel

LIBRARIES = ["libmp3summary.so.1", "libmp3reader.so.1"]


class WithLibraries(Distribution):
    # Machine code inside: built and installed as a platform's (platlib, the wheel's root).
    def has_ext_modules(self):
        return True


class PlatformWheel(bdist_wheel):
    def get_tag(self):
        tag = super().get_tag()
        # An extension module of the limited API (NAME.abi3.so) fits every CPython from 3.8
        # on; one of the full API (NAME.cpython-311-x86_64-linux-gnu.so) only this
        # interpreter's ABI; the libraries (.so.1) and the tool tie it only to the platform.
        compiled = [name for name in os.listdir("mp3summary") if name.endswith(".so")]
        if not compiled:
            return "py3", "none", tag[2]
        if all(name.endswith(".abi3.so") for name in compiled):
            return "cp38", "abi3", tag[2]
        return tag


missing = [name for name in LIBRARIES if not os.path.isfile(os.path.join("mp3summary", name))]
if missing:
    raise SystemExit(f"not staged with its libraries ({', '.join(missing)} missing): "
                     "build the wheel with the CMake target python_wheel")

# The libraries are named in MANIFEST.in: a package-data table in pyproject.toml would replace
# a package_data given here.
setup(distclass=WithLibraries, cmdclass={"bdist_wheel": PlatformWheel}, include_package_data=True)
