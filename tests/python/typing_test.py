"""The module as a typed package: what Debian's mypy --strict tells a consumer of it, and
its version against the project's."""
import os
import pathlib
import re
import subprocess

import pytest

import mp3summary

PACKAGE_ROOT = pathlib.Path(mp3summary.__file__).parent.parent
PROJECT_ROOT = pathlib.Path(__file__).resolve().parent.parent.parent

CONSUMER = '''
import io
import pathlib
import mp3summary

result = mp3summary.read("song.mp3")
reveal_type(result)
reveal_type(result["audio"])
reveal_type(mp3summary.read(pathlib.Path("song.mp3"))["pictures"][0])
reveal_type(mp3summary.read(io.BytesIO(b""))["chapters"][0]["start"])
reveal_type(mp3summary.read_many(["a.mp3", b"b.mp3"], jobs=2))
reveal_type(mp3summary.read_bytes(b"", raw=True).get("raw"))
reveal_type(mp3summary.__version__)
reveal_type(mp3summary.read(b"song.mp3")["file"])
reveal_type(mp3summary.iter_read(iter(["a.mp3"])))
audio = result["audio"]
if audio is not None:
    seconds: float = audio["duration"]
'''

# What each reveal_type above must name: the type's start is enough for the TypedDicts,
# which mypy prints with all their members.
REVEALED = [
    "TypedDict('mp3summary._types.Result'",
    "Union[TypedDict('mp3summary._types.Audio'",
    "TypedDict('mp3summary._types.Picture'",
    "builtins.float",
    "builtins.list[TypedDict('mp3summary._types.Result'",
    "Union[TypedDict('mp3summary._types.Raw'",
    "builtins.str",
    "builtins.str",
    "typing.Iterator[TypedDict('mp3summary._types.Result'",
]

MISUSE = '''
import mp3summary

result = mp3summary.read("song.mp3")
result["audio"]["duration"]
result["no such member"]
mp3summary.read(42)
mp3summary.read(open("song.mp3", encoding="utf-8"))
mp3summary.read_many(["a.mp3"], jobs="4")
'''


def mypy(tmp_path, source, *options):
    if not os.path.exists("/usr/bin/mypy"):
        if os.environ.get("CI") == "true":
            pytest.fail("mypy is missing (apt package mypy)")
        pytest.skip("mypy is not installed (apt package mypy)")
    consumer = tmp_path / "consumer.py"
    consumer.write_text(source)
    environment = dict(os.environ, MYPYPATH=str(PACKAGE_ROOT))
    done = subprocess.run(["/usr/bin/python3", "-m", "mypy", "--strict", "--no-error-summary",
                           *options, "--cache-dir", str(tmp_path / "cache"), str(consumer)],
                          env=environment, cwd=tmp_path, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)
    return done.returncode, done.stdout.splitlines()


def test_mypy_strict_sees_the_result_types(tmp_path):
    code, lines = mypy(tmp_path, CONSUMER)
    revealed = [line.split('Revealed type is "', 1)[1] for line in lines if "Revealed type" in line]
    others = [line for line in lines if "Revealed type" not in line]
    # Notes only: no error in the consumer, nor in the package, which mypy checks with it.
    assert others == [] and code == 0, lines
    assert len(revealed) == len(REVEALED), lines
    for line, start in zip(revealed, REVEALED):
        assert line.startswith(start), (line[:120], start)


def test_the_package_and_its_dask_part_pass_mypy_strict(tmp_path):
    # The package's own configuration (--strict, pandas untyped), every module checked.
    if not os.path.exists("/usr/bin/mypy") and os.environ.get("CI") != "true":
        pytest.skip("mypy is not installed (apt package mypy)")
    done = subprocess.run(["/usr/bin/python3", "-m", "mypy", "--config-file",
                           str(PACKAGE_ROOT / "pyproject.toml"), "--cache-dir", str(tmp_path / "cache"),
                           "-p", "mp3summary"],
                          cwd=PACKAGE_ROOT, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    assert done.returncode == 0, done.stdout
    # pandas has no types: a consumer says so in its configuration, as the package's does.
    code, lines = mypy(tmp_path, DASK_CONSUMER, "--config-file", str(PACKAGE_ROOT / "pyproject.toml"))
    assert code == 0, lines
    assert [line.split('Revealed type is "', 1)[1] for line in lines if "Revealed type" in line] == \
        ['builtins.dict[builtins.str, builtins.str]"', 'builtins.tuple[builtins.str, ...]"']


DASK_CONSUMER = '''
import mp3summary.dask

reveal_type(mp3summary.dask.dtypes())
reveal_type(mp3summary.dask.COLUMNS)
frame = mp3summary.dask.read_index("index")
'''


def test_mypy_strict_catches_misuse(tmp_path):
    code, lines = mypy(tmp_path, MISUSE)
    assert code == 1
    errors = " ".join(lines)
    assert "Item \"None\" of \"Optional[Audio]\" has no attribute \"__getitem__\"" in errors or \
           "Value of type \"Optional[Audio]\" is not indexable" in errors, lines
    assert "\"no such member\"" in errors, lines
    assert "incompatible type \"int\"" in errors, lines
    assert "incompatible type \"TextIOWrapper\"" in errors, lines
    assert "incompatible type \"str\"; expected \"Optional[int]\"" in errors, lines


def test_the_version_is_the_projects():
    declared = re.search(r"project\(\s*mp3reader\s+VERSION\s+([0-9.]+)",
                         (PROJECT_ROOT / "CMakeLists.txt").read_text()).group(1)
    assert mp3summary.__version__ == declared
    header = (PROJECT_ROOT / "include" / "mp3summary.h").read_text()
    parts = [re.search(rf"#define MP3SUMMARY_VERSION_{part} (\d+)", header).group(1)
             for part in ("MAJOR", "MINOR", "PATCH")]
    assert ".".join(parts) == declared


def test_the_typing_marker_and_the_stub_ship_with_the_module():
    package = pathlib.Path(mp3summary.__file__).parent
    assert (package / "py.typed").is_file() and (package / "_native.pyi").is_file()
    pyproject = (PACKAGE_ROOT / "pyproject.toml").read_text()
    assert "py.typed" in pyproject and "*.pyi" in pyproject
