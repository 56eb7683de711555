"""One walk order: `mp3summary -r` and the Dask partitioner's shards walk awkward trees alike.

Links to folders inside the tree, above it and outside it, loops, folders that cannot be
opened, dangling links, a FIFO and names that are not UTF-8; each walk is run as nobody
when the tests run as root, so that the folders' modes count."""
import json
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

import pytest

from mp3summary import _shards

# The partitioner's walk, a line per item (path in hex, then the error): in a process of its
# own, so that it can run as another user, with the module loaded from its file alone.
_PARTITIONER = """
import importlib.util, os, sys
found = importlib.util.spec_from_file_location("shards", sys.argv[1])
shards = importlib.util.module_from_spec(found)
found.loader.exec_module(shards)
for _, path, error in shards.walk(os.fsencode(sys.argv[2]), None, None, (b".mp3",), object()):
    print(path.hex(), error or "")
"""


def _nobody():
    """The user to run the walks as, or None to run them as this one."""
    if os.geteuid() != 0:
        return None
    try:
        return pwd.getpwnam("nobody").pw_uid
    except KeyError:
        return None


def _runs_as(user, command):
    """Whether `command` runs to success as `user`: a build folder it cannot enter fails the exec."""
    try:
        return subprocess.run(command, user=user, capture_output=True, check=False).returncode == 0
    except OSError:
        return False


@pytest.fixture(scope="module")
def awkward(samples, tool):
    """(root, user, expected): the tree, who walks it, and the (path, error) it gives."""
    user = _nobody()
    if user is not None:
        # Both walkers must be in reach of that user, or the walks run as this one.
        probes = ([tool, "--version"],
                  [sys.executable, "-c", "open(__import__('sys').argv[1]).close()", _shards.__file__])
        if not all(_runs_as(user, probe) for probe in probes):
            user = None
    top = os.fsencode(tempfile.mkdtemp(prefix="walk-order-"))
    os.chmod(top, 0o755)
    tree = os.path.join(top, b"tree")
    outside = os.path.join(top, b"outside")
    for folder in (b"c", b"caf\xe9", b"locked"):
        os.makedirs(os.path.join(tree, folder))
    for folder in (b"deeper", b"../outside-locked"):
        os.makedirs(os.path.normpath(os.path.join(outside, folder)))

    def put(folder, name):
        shutil.copyfile(samples[0], os.path.join(folder, name))

    put(tree, b"a.mp3")
    put(os.path.join(tree, b"c"), b"z.mp3")
    put(os.path.join(tree, b"caf\xe9"), b"d\xe9.mp3")
    put(os.path.join(tree, b"locked"), b"l.mp3")
    put(outside, b"o.mp3")
    put(os.path.join(outside, b"deeper"), b"p.mp3")
    put(os.path.join(top, b"outside-locked"), b"q.mp3")
    links = {
        b"tree/b-link": b"c",                 # into the tree, before the folder itself
        b"tree/c/up": b"..",                  # the first folder itself
        b"tree/c/top": b"/",                  # above the first folder
        b"tree/self": b".",
        b"tree/w.mp3": b"c",                  # a wanted name, into the tree
        b"tree/ext": b"../outside",           # outside: walked, as often as linked
        b"tree/ext2": b"../outside",
        b"tree/y.mp3": b"../outside",
        b"tree/locked-link": b"../outside-locked",
        b"tree/dangling.mp3": b"missing",     # a wanted name: an error
        b"tree/gone": b"missing",             # passed over
        b"outside/again": b".",               # a loop: on the way down already
        b"outside/back": b"../tree",
        b"outside/deeper/loop": b"..",
    }
    for name, target in links.items():
        os.symlink(target, os.path.join(top, name))
    os.mkfifo(os.path.join(tree, b"fifo.mp3"))
    locked = user is not None
    if locked:
        os.chmod(os.path.join(tree, b"locked"), 0o311)
        os.chmod(os.path.join(top, b"outside-locked"), 0o311)
    cannot_open = "cannot open the folder: Permission denied"
    expected = [(b"tree/a.mp3", ""), (b"tree/c/z.mp3", ""), (b"tree/caf\xe9/d\xe9.mp3", ""),
                (b"tree/dangling.mp3", "No such file or directory")]
    for link in (b"ext", b"ext2"):
        expected += [(b"tree/" + link + b"/deeper/p.mp3", ""), (b"tree/" + link + b"/o.mp3", "")]
    expected.append((b"tree/fifo.mp3", "not a regular file"))
    if locked:
        expected += [(b"tree/locked", cannot_open), (b"tree/locked-link", cannot_open)]
    else:
        expected += [(b"tree/locked/l.mp3", ""), (b"tree/locked-link/q.mp3", "")]
    expected += [(b"tree/y.mp3/deeper/p.mp3", ""), (b"tree/y.mp3/o.mp3", "")]
    yield tree, user, [(os.path.join(top, path), error) for path, error in expected]
    for folder in (os.path.join(tree, b"locked"), os.path.join(top, b"outside-locked")):
        os.chmod(folder, 0o755)
    shutil.rmtree(top)


def _walk_errors(line):
    """A line's error when the walk itself made it, else "": a read's error is not the walk's."""
    walk_errors = ("cannot open the folder", "cannot list the folder", "not a regular file",
                   "No such file or directory")
    error = line.get("error") or ""
    return error if error.startswith(walk_errors) else ""


def test_the_tool_and_the_partitioner_walk_awkward_trees_alike(awkward, tool):
    tree, user, expected = awkward
    ran = subprocess.run([tool, "--json", "-r", tree], user=user, capture_output=True, check=False)
    assert ran.returncode in (0, 1), ran.stderr.decode(errors="replace")
    by_tool = []
    for text in ran.stdout.splitlines():
        line = json.loads(text)
        path = bytes.fromhex(line["fileBytes"]) if "fileBytes" in line else os.fsencode(line["file"])
        by_tool.append((path, _walk_errors(line)))
    assert by_tool == expected

    walked = subprocess.run([sys.executable, "-c", _PARTITIONER, _shards.__file__, os.fsdecode(tree)],
                            user=user, capture_output=True, check=True)
    by_partitioner = []
    for text in walked.stdout.decode().splitlines():
        path, _, error = text.partition(" ")
        by_partitioner.append((bytes.fromhex(path), error))
    assert by_partitioner == expected


def test_any_cut_into_shards_gives_each_item_once(awkward):
    tree = awkward[0]
    endings = (b".mp3",)
    whole = list(_shards.walk(tree, None, None, endings, object()))
    assert len(whole) > 10
    for cut, _, _ in whole:
        before = list(_shards.walk(tree, None, cut, endings, object()))
        after = list(_shards.walk(tree, cut, None, endings, object()))
        assert before + after == whole, cut
