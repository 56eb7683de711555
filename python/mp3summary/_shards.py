"""A collection cut into shards that each process can list for itself, so that a shard is
told by a few names and never by its files.

A folder is walked as `mp3summary -r` walks it: entries in byte order of their names,
a folder's files and subfolders in one sorted list, each subfolder walked where it
stands. Every item has a key, the tuple of its path's parts below the root, and tuples
compare in walk order; a shard of a folder is the range of keys [lo, hi) (None: open),
which holds each item exactly once whatever process lists it, and also a file made
between the survey and the read. A list file is cut at the byte offsets where its lines
start. A link to a folder is followed unless the folder it leads to is in the walked tree
(it is walked where it stands) or holds it, and a folder already on the way down (a loop)
is not entered again: rules that each shard can apply alone. tools/folder_walk.cpp walks
by the same rules.
"""
from __future__ import annotations

import bisect
import collections
import os
import stat
import threading
from typing import Any, Dict, Iterable, Iterator, List, Optional, Set, Tuple

# A key of the walk (the parts of a path below its root), None for an open end, and an item
# of the walk: (key, path, None) for a file to read, (key, path, reason) for a failure.
Key = Tuple[bytes, ...]
Item = Tuple[Key, bytes, Optional[str]]
Listing = Tuple[List[bytes], Dict[bytes, int]]
# A folder as (device, inode).
FolderId = Tuple[int, int]

# A listing's entries: walked, read, stat'ed first, walked unless it joins the walked tree.
FOLDER, FILE, EXAMINE, LINKED_FOLDER = 0, 1, 2, 3

# A folder's listing is kept for the shards after the first, so that a huge folder is
# listed once per process instead of once per shard; only large listings are worth it.
_KEPT_ENTRIES_AT_MOST = 1_000_000
_KEPT_FROM_ENTRIES = 512
_kept: "collections.OrderedDict[Tuple[str, bytes, Tuple[bytes, ...]], Listing]" = collections.OrderedDict()
_kept_entries = 0
_kept_lock = threading.Lock()


class _Unlisted(Exception):
    """A folder that could not be opened or listed, with the reason as the tool gives it."""


def endings(extensions: Iterable[Any]) -> Tuple[bytes, ...]:
    """The name endings wanted, as lower-case bytes: ("mp3",) gives (b".mp3",)."""
    return tuple(b"." + os.fsencode(extension).lower().lstrip(b".") for extension in extensions)


def _wanted(name: bytes, wanted_endings: Tuple[bytes, ...]) -> bool:
    lower = name.lower()
    # ".mp3" alone is no MP3's name: the ending must follow something.
    return lower.endswith(wanted_endings) and lower not in wanted_endings


def _is_linked_folder(entry: "os.DirEntry[bytes]") -> bool:
    try:
        return entry.is_symlink() and entry.is_dir()
    except OSError:
        return False


def _list_now(folder: bytes, wanted_endings: Tuple[bytes, ...]) -> Listing:
    try:
        listing = os.scandir(folder)
    except OSError as error:
        raise _Unlisted(f"cannot open the folder: {error.strerror}") from None
    names = []
    # Most entries are plain files: only the others are noted.
    others: Dict[bytes, int] = {}
    try:
        with listing:
            for entry in listing:
                name = entry.name
                try:
                    is_folder = entry.is_dir(follow_symlinks=False)
                except OSError:
                    is_folder = False
                if is_folder:
                    names.append(name)
                    others[name] = FOLDER
                elif _is_linked_folder(entry):
                    names.append(name)
                    others[name] = LINKED_FOLDER
                elif _wanted(name, wanted_endings):
                    names.append(name)
                    # A link or a special file is looked at when it is reached.
                    if not entry.is_file(follow_symlinks=False):
                        others[name] = EXAMINE
    except OSError as error:
        raise _Unlisted(f"cannot list the folder: {error.strerror}") from None
    names.sort()
    return names, others


def _listing(folder: bytes, wanted_endings: Tuple[bytes, ...], token: str) -> Listing:
    """The sorted names of a folder's subfolders and wanted files, and the kinds of those
    that are not plain files."""
    global _kept_entries
    key = (token, folder, wanted_endings)
    with _kept_lock:
        kept = _kept.get(key)
        if kept is not None:
            _kept.move_to_end(key)
            return kept
    listing = _list_now(folder, wanted_endings)
    size = len(listing[0])
    if _KEPT_FROM_ENTRIES <= size <= _KEPT_ENTRIES_AT_MOST:
        with _kept_lock:
            if key not in _kept:
                _kept[key] = listing
                _kept_entries += size
                while _kept_entries > _KEPT_ENTRIES_AT_MOST:
                    _, (names, _) = _kept.popitem(last=False)
                    _kept_entries -= len(names)
    return listing


def _within(key: Key, lo: Optional[Key], hi: Optional[Key]) -> bool:
    return (lo is None or key >= lo) and (hi is None or key < hi)


def _may_hold(prefix: Key, lo: Optional[Key], hi: Optional[Key]) -> bool:
    """Whether some key that extends `prefix` lies in [lo, hi)."""
    depth = len(prefix)
    if lo is not None and lo[:depth] != prefix and prefix < lo[:depth]:
        return False
    if hi is not None:
        if hi[:depth] == prefix:
            return len(hi) > depth
        if prefix > hi[:depth]:
            return False
    return True


def _examined(path: bytes) -> Tuple[bool, Optional[str]]:
    """(read it, error) for a link or special file: a file is read, a folder left out."""
    try:
        mode = os.stat(path).st_mode
    except OSError as error:
        return True, error.strerror
    if stat.S_ISREG(mode):
        return True, None
    if stat.S_ISDIR(mode):
        return False, None
    return True, "not a regular file"


def _folder_id(path: bytes) -> FolderId:
    info = os.stat(path)
    return info.st_dev, info.st_ino


def _folders_above(path: bytes) -> List[FolderId]:
    """The (device, inode) of the folders above the folder `path`, nearest first, up to the
    top of the file system; as far as they can be examined."""
    ids: List[FolderId] = []
    at = os.path.realpath(path)
    while os.path.dirname(at) != at:
        at = os.path.dirname(at)
        try:
            ids.append(_folder_id(at))
        except OSError:
            break
    return ids


class _Tree:
    """The walk's first folder and the folders above it."""
    __slots__ = ("top", "above")

    def __init__(self, root: bytes) -> None:
        self.top: Optional[FolderId]
        try:
            self.top = _folder_id(root)
        except OSError:
            self.top = None
        self.above = set(_folders_above(root))

    def joined_by(self, path: bytes) -> bool:
        """Whether the folder `path` is the first folder, lies in its tree or holds it."""
        try:
            target = _folder_id(path)
        except OSError:
            return False
        if target == self.top or target in self.above:
            return True
        for folder in _folders_above(path):
            if folder == self.top or folder in self.above:
                return folder == self.top
        return False


class _Level:
    __slots__ = ("base", "prefix", "names", "others", "next", "end", "id")
    base: bytes
    prefix: Key
    names: List[bytes]
    others: Dict[bytes, int]
    next: int
    end: int
    id: Optional[FolderId]


def _enter(levels: List[_Level], down: Set[Optional[FolderId]], folder: bytes, prefix: Key,
           lo: Optional[Key], hi: Optional[Key], wanted_endings: Tuple[bytes, ...],
           token: str) -> Optional[Item]:
    """Pushes the folder's entries that may hold keys in [lo, hi); an item with the reason
    when it cannot be listed (and its own key is in the range), else None. A folder on the
    way down already (`down`: the ids of the levels) is passed over."""
    try:
        folder_id = _folder_id(folder)
    except OSError:
        folder_id = None  # the listing tells why
    if folder_id is not None and folder_id in down:
        return None
    try:
        names, others = _listing(folder, wanted_endings, token)
    except _Unlisted as error:
        return (prefix, folder, str(error)) if _within(prefix, lo, hi) else None
    depth = len(prefix)
    level = _Level()
    level.base = folder if folder.endswith(b"/") else folder + b"/"
    level.prefix, level.names, level.others, level.id = prefix, names, others, folder_id
    # The names before lo's and after hi's part at this depth hold no key of the range.
    level.next, level.end = 0, len(names)
    if lo is not None and len(lo) > depth and lo[:depth] == prefix:
        level.next = bisect.bisect_left(names, lo[depth])
    if hi is not None and len(hi) > depth and hi[:depth] == prefix:
        level.end = bisect.bisect_right(names, hi[depth])
    levels.append(level)
    down.add(folder_id)
    return None


def walk(root: bytes, lo: Optional[Key], hi: Optional[Key], wanted_endings: Tuple[bytes, ...],
         token: str) -> Iterator[Item]:
    """(key, path, error) of each item of the folder `root` whose key lies in [lo, hi), in
    walk order: error is None for a file to read, else why the item is a failure."""
    levels: List[_Level] = []
    down: Set[Optional[FolderId]] = set()
    tree = _Tree(root)
    # A stack, not recursion: however deep the tree, no recursion limit is reached.
    failure = _enter(levels, down, root, (), lo, hi, wanted_endings, token)
    if failure is not None:
        yield failure
    while levels:
        level = levels[-1]
        if level.next == level.end:
            down.discard(levels.pop().id)
            continue
        index = level.next
        level.next += 1
        name = level.names[index]
        key = level.prefix + (name,)
        path = level.base + name
        kind = level.others.get(name, FILE)
        if kind == LINKED_FOLDER:
            if not _may_hold(key, lo, hi) or tree.joined_by(path):
                continue
            kind = FOLDER
        if kind == FOLDER:
            if _may_hold(key, lo, hi):
                failure = _enter(levels, down, path, key, lo, hi, wanted_endings, token)
                if failure is not None:
                    yield failure
            continue
        if not _within(key, lo, hi):
            continue
        if kind == FILE:
            yield key, path, None
            continue
        read, error = _examined(path)
        if read:
            yield key, path, error


def _counted(items: Iterable[Item], size: int) -> Tuple[int, List[Key]]:
    """How many items there are, and the keys of the items at size, 2 size, ..."""
    count = 0
    cuts = []
    for key, _, _ in items:
        if count and count % size == 0:
            cuts.append(key)
        count += 1
    return count, cuts


def survey_folder(root: bytes, size: int, wanted_endings: Tuple[bytes, ...], token: str,
                  groups: int) -> Tuple[str, List[Any]]:
    """A folder's first look, on a worker: ("pieces", [(lo, count, cuts)]) when it has no
    subfolder (or cannot be listed), else ("ranges", [(lo, hi), ...]) that cut its entries
    into at most `groups` runs of as many subfolders each, to be surveyed side by side."""
    try:
        names, others = _listing(root, wanted_endings, token)
    except _Unlisted:
        return "pieces", [(None, 1, [])]
    folders = sorted(name for name, kind in others.items() if kind in (FOLDER, LINKED_FOLDER))
    if not others:
        # Only files: the listing is the walk.
        return "pieces", [(None, len(names), [(name,) for name in names[size::size]])]
    if not folders:
        count, cuts = _counted(walk(root, None, None, wanted_endings, token), size)
        return "pieces", [(None, count, cuts)]
    runs = min(len(folders), groups)
    starts = [None] + [(folders[run * len(folders) // runs],) for run in range(1, runs)]
    return "ranges", list(zip(starts, starts[1:] + [None]))


def survey_range(root: bytes, lo: Optional[Key], hi: Optional[Key], size: int,
                 wanted_endings: Tuple[bytes, ...], token: str) -> Tuple[int, List[Key]]:
    """(count, cuts) of the items of `root` in [lo, hi), on a worker."""
    return _counted(walk(root, lo, hi, wanted_endings, token), size)


def shards(pieces: Iterable[Tuple[Optional[Key], int, List[Key]]],
           size: int) -> List[Tuple[Optional[Key], Optional[Key]]]:
    """The ranges [lo, hi) of a folder's shards from its surveyed pieces, in walk order:
    pieces cut at their own cuts, small ones together, about `size` items a shard."""
    starts = []
    open_count = 0
    for lo, count, cuts in pieces:
        if not count:
            continue
        if open_count and open_count + count > size:
            starts.append(lo)
            open_count = 0
        if open_count:
            open_count += count
        else:
            starts.extend(cuts)
            open_count = count - size * len(cuts)
    if not open_count and not starts:
        return []
    bounds = [None] + starts + [None]
    return list(zip(bounds, bounds[1:]))


def survey_list(list_file: bytes, size: int) -> Tuple[int, List[int]]:
    """(count, offsets) of a list file, on a worker: its names, and the byte offsets where
    the lines of the names at size, 2 size, ... start."""
    count = 0
    offsets = []
    offset = 0
    with open(list_file, "rb") as stream:
        for line in stream:
            if line.rstrip(b"\r\n"):
                if count and count % size == 0:
                    offsets.append(offset)
                count += 1
            offset += len(line)
    return count, offsets


def listed(list_file: bytes, start: int, stop: Optional[int], base: bytes) -> List[bytes]:
    """The names on the lines of a list file from byte `start` to `stop` (None: its end),
    a relative name taken from the folder `base`."""
    with open(list_file, "rb") as stream:
        stream.seek(start)
        data = stream.read() if stop is None else stream.read(stop - start)
    names = []
    for line in data.split(b"\n"):
        name = line.rstrip(b"\r")
        if name:
            names.append(name if name.startswith(b"/") else os.path.join(base, name))
    return names
