"""The shapes of a result: the members of one line of `mp3summary --json`, as dicts.

Written with the typing forms of Python 3.8 (a base class for the members always there,
a total=False subclass for those that may be absent), so that the module imports there too."""
import os
from typing import Dict, List, Literal, Optional, TypedDict, Union

Status = Literal["ok", "no_tag", "not_mp3", "io_error", "too_large"]
ChannelMode = Literal["stereo", "joint_stereo", "dual_channel", "mono"]
MpegVersion = Literal["1", "2", "2.5"]
DurationFrom = Literal["xing", "info", "vbri", "estimate", "frame_scan", "xing+lame", "info+lame", "frame_scan+lame"]


class Audio(TypedDict):
    """The audio's properties, from its first MPEG frame and an encoder's header; "duration" is
    the music's, "stream_duration" the frames' own."""
    duration: float
    bitrate: Optional[int]
    sample_rate: int
    channels: int
    channel_mode: ChannelMode
    mpeg_version: MpegVersion
    layer: int
    vbr: bool
    frames: Optional[int]
    encoder: Optional[str]
    encoder_delay: Optional[int]
    encoder_padding: Optional[int]
    duration_from: DurationFrom
    audio_offset: int
    stream_duration: float
    encoder_settings: Optional[str]
    lowpass: Optional[int]
    replaygain_track_gain: Optional[float]
    replaygain_track_peak: Optional[float]


class _PictureMembers(TypedDict):
    type: str
    type_code: int
    mime: Optional[str]
    description: Optional[str]
    bytes: int
    width: Optional[int]
    height: Optional[int]


class Picture(_PictureMembers, total=False):
    """An attached picture (APIC, PIC); "data" is there when pictures=True was asked,
    None where its bytes could not be read. A linked picture has its "url" and no bytes; one
    that the file's end cuts short is "truncated", its "bytes" those in the file."""
    url: str
    truncated: bool
    data: Optional[bytes]


class Chapter(TypedDict):
    """A podcast chapter (CHAP); start and end in seconds."""
    id: Optional[str]
    start: float
    end: float
    title: Optional[str]
    subtitle: Optional[str]
    url: Optional[str]


class _BinaryFrameMembers(TypedDict):
    id: str
    bytes: int


class BinaryFrame(_BinaryFrameMembers, total=False):
    """A frame held in binary (PRIV, GEOB, ...): its owner or description where it has one."""
    owner: str
    description: str


class RawProperty(TypedDict):
    """One of the reader's own properties; "type" is 1 (text) or 2 (number)."""
    name: Optional[str]
    type: int
    value: Union[str, int, None]


class Raw(TypedDict):
    """The reader's own summary, asked for with raw=True."""
    title: Optional[str]
    author: Optional[str]
    comments: Optional[str]
    properties: List[RawProperty]


class _ResultMembers(TypedDict):
    file: str
    ok: bool
    status: Status
    tags: Dict[str, str]
    values: Dict[str, List[str]]
    binary: List[BinaryFrame]
    codePage: int
    encoding: Optional[str]
    audio: Optional[Audio]
    tagTypes: List[str]
    pictures: List[Picture]
    chapters: List[Chapter]
    warnings: List[str]


class Result(_ResultMembers, total=False):
    """One file's summary. "fileBytes" (the name's bytes in hex) is there when the name is
    not UTF-8, "error" when the file was not read (ok is False), "raw" when raw=True was
    asked (None when the reader gave no summary)."""
    fileBytes: str
    error: str
    raw: Optional[Raw]


# What names a file: as open() takes it.
PathArgument = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
