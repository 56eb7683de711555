"""Where the module finds libmp3summary: an explicit path or $MP3SUMMARY_LIBRARY,
then beside the module, then the system's search; a named path never falls back."""
import os
import pathlib
import shutil
import subprocess
import sys

import pytest

import mp3summary

LIBRARY = os.environ.get("MP3SUMMARY_LIBRARY", "")
PACKAGE = pathlib.Path(mp3summary.__file__).parent


def run_python(code, environment, cwd):
    """`code` in a fresh interpreter that imports mp3summary from PYTHONPATH only."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("MP3SUMMARY_LIBRARY", "LD_LIBRARY_PATH", "PYTHONPATH", "MP3SUMMARY_NATIVE")}
    env.update(environment)
    return subprocess.run([sys.executable, "-c", code], env=env, cwd=cwd,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


@pytest.fixture
def package_copy(tmp_path):
    """The package alone in a folder of its own, with no library beside it."""
    shutil.copytree(PACKAGE, tmp_path / "site" / "mp3summary",
                    ignore=shutil.ignore_patterns("__pycache__", "*.so*"))
    return tmp_path / "site"


WHICH_LIBRARY = "import mp3summary; print(mp3summary.Reader().library_path)"


def test_an_explicit_path_loads_that_library():
    reader = mp3summary.Reader(LIBRARY)
    assert reader.library_path == LIBRARY
    assert reader.read_bytes(b"")["status"] == "not_mp3"


@pytest.mark.parametrize("name", ["missing", "not a library", "another library"])
def test_an_explicit_path_that_cannot_be_loaded_raises(name, tmp_path):
    text_file = tmp_path / "notes.so"
    text_file.write_text("not an ELF file")
    path = {"missing": str(tmp_path / "libmp3summary.so.1"), "not a library": str(text_file),
            "another library": "libc.so.6"}[name]
    with pytest.raises(mp3summary.LibraryNotFoundError) as raised:
        mp3summary.Reader(path)
    assert isinstance(raised.value, OSError)


def test_the_variable_that_names_a_bad_path_does_not_fall_back(package_copy, tmp_path):
    os.symlink(os.path.realpath(LIBRARY), package_copy / "mp3summary" / "libmp3summary.so.1")
    done = run_python("import mp3summary; mp3summary.read('x.mp3')",
                      {"PYTHONPATH": str(package_copy),
                       "MP3SUMMARY_LIBRARY": str(tmp_path / "nothing.so")}, tmp_path)
    assert done.returncode != 0
    assert "LibraryNotFoundError" in done.stderr and "nothing.so" in done.stderr


def test_the_variable_comes_before_the_library_beside_the_module(package_copy, tmp_path):
    other = tmp_path / "other" / "libmp3summary.so.1"
    other.parent.mkdir()
    shutil.copyfile(LIBRARY, other)
    os.symlink(other, package_copy / "mp3summary" / "libmp3summary.so.1")
    done = run_python(WHICH_LIBRARY, {"PYTHONPATH": str(package_copy), "MP3SUMMARY_LIBRARY": LIBRARY},
                      tmp_path)
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == LIBRARY


def test_a_library_linked_beside_the_module_is_found(package_copy, tmp_path):
    os.symlink(os.path.realpath(LIBRARY), package_copy / "mp3summary" / "libmp3summary.so.1")
    done = run_python(WHICH_LIBRARY + "; print(mp3summary.read_bytes(b'')['status'])",
                      {"PYTHONPATH": str(package_copy)}, tmp_path)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == [os.path.realpath(LIBRARY), "not_mp3"]


def test_the_system_search_comes_last(package_copy, tmp_path):
    done = run_python(WHICH_LIBRARY, {"PYTHONPATH": str(package_copy),
                                      "LD_LIBRARY_PATH": os.path.dirname(LIBRARY)}, tmp_path)
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "libmp3summary.so.1"


def test_import_needs_no_library_and_reading_says_what_is_missing(package_copy, tmp_path):
    done = run_python("import mp3summary\ntry:\n    mp3summary.read('x.mp3')\n"
                      "except mp3summary.LibraryNotFoundError as error:\n    print(error)",
                      {"PYTHONPATH": str(package_copy)}, tmp_path)
    assert done.returncode == 0, done.stderr
    assert "libmp3summary.so.1 not found" in done.stdout and "MP3SUMMARY_LIBRARY" in done.stdout


NATIVE = os.environ.get("MP3SUMMARY_NATIVE", "")
WHICH_WAY = ("import mp3summary; from mp3summary import _extension; native = _extension.module(); "
             "print(native.__file__ if native else None, mp3summary.read_bytes(b'ID3')['status'])")


def test_the_extension_that_the_build_names_is_the_one_in_use():
    from mp3summary import _extension
    if not NATIVE:
        pytest.skip("the build made no extension (python3-dev)")
    assert _extension.module() is not None and _extension.module().__file__ == NATIVE
    assert _extension.functions(mp3summary.Reader(LIBRARY)._library) is not None


def test_without_the_extension_the_module_reads_through_ctypes(package_copy, tmp_path):
    done = run_python(WHICH_WAY, {"PYTHONPATH": str(package_copy), "MP3SUMMARY_LIBRARY": LIBRARY},
                      tmp_path)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["None", "not_mp3"]


def test_an_extension_beside_the_module_is_found(package_copy, tmp_path):
    if not NATIVE:
        pytest.skip("the build made no extension (python3-dev)")
    beside = package_copy / "mp3summary" / os.path.basename(NATIVE)
    shutil.copyfile(NATIVE, beside)
    done = run_python(WHICH_WAY, {"PYTHONPATH": str(package_copy), "MP3SUMMARY_LIBRARY": LIBRARY},
                      tmp_path)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == [str(beside), "not_mp3"]


def test_a_named_extension_that_cannot_be_loaded_raises(package_copy, tmp_path):
    not_an_extension = tmp_path / "_native.so"
    not_an_extension.write_text("not an ELF file")
    done = run_python(WHICH_WAY, {"PYTHONPATH": str(package_copy), "MP3SUMMARY_LIBRARY": LIBRARY,
                                  "MP3SUMMARY_NATIVE": str(not_an_extension)}, tmp_path)
    assert done.returncode != 0 and "ImportError" in done.stderr
