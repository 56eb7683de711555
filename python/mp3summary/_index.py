"""A collection index made by `mp3summary --index DB` read back: its tracks view as a pandas
frame of the columns and types of mp3summary.dask's frames, with no file opened."""
import os
import sqlite3
import urllib.parse
from types import ModuleType
from typing import Any, List, Optional, Sequence, Tuple, Union

# What read_index takes as the index's path.
IndexPath = Union[str, "os.PathLike[str]"]

# The index's PRAGMA application_id and the schema version (PRAGMA user_version) read here.
APPLICATION_ID = 0x6D337331
SCHEMA_VERSION = 1


def _connect(path: IndexPath) -> sqlite3.Connection:
    # Read-only: a reader never takes the writer's place, and may read while an update runs.
    uri = "file:" + urllib.parse.quote(os.fspath(path)) + "?mode=ro"
    connection = sqlite3.connect(uri, uri=True)
    try:
        application = connection.execute("PRAGMA application_id").fetchone()[0]
        version = connection.execute("PRAGMA user_version").fetchone()[0]
    except sqlite3.DatabaseError as error:
        connection.close()
        raise ValueError(f"{path}: not a SQLite database ({error})") from None
    if application != APPLICATION_ID:
        connection.close()
        raise ValueError(f"{path}: not an index of mp3summary")
    if version != SCHEMA_VERSION:
        connection.close()
        raise ValueError(f"{path}: an index of schema version {version}; this module reads {SCHEMA_VERSION}")
    return connection


def _selected(name: str, rows: ModuleType) -> Tuple[str, List[str]]:
    # A TXXX:/WXXX: key is no column of the view: it is taken from the file's JSON line.
    if rows.is_user_key(name):
        return "json_extract(files.json, ?)", ['$.tags."' + name.replace('"', '\\"') + '"']
    return f'tracks."{name}"', []


def read_index(path: IndexPath, columns: Optional[Sequence[str]] = None) -> Any:
    """The tracks view of the index at `path` (made by `mp3summary --index`) as a pandas
    DataFrame, one row a file in the order of their paths, with `columns` as
    mp3summary.dask.read_collection takes them (None: every fixed column) and the types of
    mp3summary.dask.dtypes(). ValueError for a file that is not an index of this version."""
    # pandas is imported with the first frame, not with the module.
    from . import _rows
    chosen = _rows.checked_columns(columns)
    read = _rows.read_columns(chosen)
    selected = [_selected(name, _rows) for name in read]
    # The file's state as the index keeps it, put in its columns' places as read_collection does.
    sql = ("SELECT " + ", ".join([text for text, _ in selected] + ["tracks.size", "tracks.mtime_ns"]) +
           " FROM tracks JOIN files ON files.id = tracks.id ORDER BY tracks.path")
    parameters = [value for _, values in selected for value in values]
    connection = _connect(path)
    try:
        rows = connection.execute(sql, parameters).fetchall()
    finally:
        connection.close()
    values = {name: [row[index] for row in rows] for index, name in enumerate(read)}
    if "front_cover" in values:
        values["front_cover"] = [bool(value) for value in values["front_cover"]]
    table = _rows.frame_of(values, len(rows), read)
    return _rows.with_state(table, chosen, [(row[-2], row[-1]) for row in rows])
