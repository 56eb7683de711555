"""The audio properties of files that Debian's lame and ffmpeg encode, against the WAV's own
sample count, ffprobe and mutagen. Skipped, saying why, when a tool is missing; an error then
when CI=true."""
import ctypes
import json
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
TOOL = os.environ.get("MP3SUMMARY_TOOL", "")
LIBRARY = os.environ.get("MP3SUMMARY_LIBRARY", "")
SECONDS = 6.3
# The gapless duration: to the sample for lame's own files, to the millisecond for Lavc's.
LAME_SAMPLES = 1
LAVC_SECONDS = 0.001


def missing(what):
    message = f"encoder cross-check: {what}"
    if os.environ.get("CI") == "true":
        print(message + " (required in CI)", file=sys.stderr)
        sys.exit(1)
    print(message + "; skipped")
    sys.exit(SKIPPED)


def run(*command):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True).stdout


def sine(folder, rate, channels):
    path = os.path.join(folder, f"sine-{rate}-{channels}.wav")
    if not os.path.exists(path):
        run("ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
            f"sine=frequency=523:duration={SECONDS}:sample_rate={rate}", "-ac", str(channels), path)
    return path


# name, source (rate, channels), encoder command after the input and before the output.
ENCODES = [
    ("cbr32", (44100, 2), ["lame", "-b", "32"]),
    ("cbr128", (44100, 2), ["lame", "-b", "128"]),
    ("cbr320", (44100, 2), ["lame", "-b", "320"]),
    ("vbr_v0", (44100, 2), ["lame", "-V", "0"]),
    ("vbr_v5", (44100, 2), ["lame", "-V", "5"]),
    ("vbr_v9", (44100, 2), ["lame", "-V", "9"]),
    ("abr", (44100, 2), ["lame", "--abr", "160"]),
    ("mpeg2_22k", (22050, 2), ["lame", "-b", "64"]),
    ("mpeg25_8k", (8000, 1), ["lame", "-b", "16"]),
    ("mono", (44100, 1), ["lame", "-m", "m", "-b", "96"]),
    ("cbr_without_header", (44100, 2), ["lame", "-t", "-b", "192"]),
    ("vbr_without_header", (44100, 2), ["lame", "-t", "-V", "2"]),
    ("abr_without_header", (44100, 2), ["lame", "-t", "--abr", "160"]),
    ("tagged", (48000, 2), ["lame", "-V", "2", "--tt", "Title", "--ta", "Artist", "--add-id3v2"]),
    ("layer2", (44100, 2), ["ffmpeg-mp2", "192k"]),
    ("lavc_vbr", (44100, 2), ["ffmpeg-mp3", "-q:a", "4"]),
    ("lavc_cbr", (48000, 2), ["ffmpeg-mp3", "-b:a", "192k"]),
    ("lavc_22k", (22050, 1), ["ffmpeg-mp3", "-b:a", "48k"]),
]

MUTAGEN = """
import json, sys
import mutagen.mp3
out = []
for path in sys.argv[1:]:
    info = mutagen.mp3.MP3(path).info
    out.append({"length": info.length, "bitrate": info.bitrate})
print(json.dumps(out))
"""


def mutagen_python():
    """The first python3 on PATH that has mutagen (Debian's python3-mutagen)."""
    seen = set()
    for folder in [os.path.dirname(sys.executable)] + os.environ.get("PATH", "").split(os.pathsep):
        candidate = os.path.join(folder, "python3")
        if candidate in seen or not os.access(candidate, os.X_OK):
            continue
        seen.add(candidate)
        probe = subprocess.run([candidate, "-c", "import mutagen.mp3"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        if probe.returncode == 0:
            return candidate
    return None


def encode(folder, name, source, command):
    wav = sine(folder, *source)
    if command[0] == "ffmpeg-mp2":
        out = os.path.join(folder, name + ".mp2")
        run("ffmpeg", "-v", "error", "-y", "-i", wav, "-c:a", "mp2", "-b:a", command[1], out)
    elif command[0] == "ffmpeg-mp3":
        out = os.path.join(folder, name + ".mp3")
        run("ffmpeg", "-v", "error", "-y", "-i", wav, "-c:a", "libmp3lame", *command[1:], out)
    else:
        out = os.path.join(folder, name + ".mp3")
        run(command[0], "--quiet", *command[1:], wav, out)
    return out


def probe(path):
    shown = json.loads(run("ffprobe", "-v", "error", "-show_entries",
                           "format=duration:stream=sample_rate,channels", "-of", "json", path))
    stream = shown["streams"][0]
    return float(shown["format"]["duration"]), int(stream["sample_rate"]), int(stream["channels"])


def wav_samples(path):
    """The sample frames of a PCM WAV file, from its data chunk's size."""
    with open(path, "rb") as wav:
        data = wav.read()
    channels = int.from_bytes(data[22:24], "little")
    bits = int.from_bytes(data[34:36], "little")
    at = 12
    while at + 8 <= len(data):
        size = int.from_bytes(data[at + 4:at + 8], "little")
        if data[at:at + 4] == b"data":
            return size // (channels * bits // 8)
        at += 8 + size + (size & 1)
    raise ValueError(path + ": no data chunk")


def library_durations(paths):
    """Each file's duration and stream duration in full, through the C API: the JSON rounds them
    to the millisecond."""
    library = ctypes.CDLL(LIBRARY)
    library.mp3sReadPath.restype = ctypes.c_void_p
    library.mp3sReadPath.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    for name in ("mp3sAudioDuration", "mp3sAudioStreamDuration"):
        getattr(library, name).restype = ctypes.c_double
        getattr(library, name).argtypes = [ctypes.c_void_p]
    library.mp3sFree.argtypes = [ctypes.c_void_p]
    durations = []
    for path in paths:
        result = library.mp3sReadPath(path.encode(), None)
        durations.append((library.mp3sAudioDuration(result), library.mp3sAudioStreamDuration(result)))
        library.mp3sFree(result)
    return durations


def tool_audio(paths, *options):
    lines = run(TOOL, "--json", *options, *paths).splitlines()
    return [json.loads(line)["audio"] for line in lines]


def main():
    if not TOOL or not os.access(TOOL, os.X_OK) or not LIBRARY:
        print("encoder cross-check: MP3SUMMARY_TOOL and MP3SUMMARY_LIBRARY are not set to the built tool"
              " and library", file=sys.stderr)
        return 1
    for program in ("lame", "ffmpeg", "ffprobe"):
        if shutil.which(program) is None:
            missing(f"{program} is not installed (Debian: lame, ffmpeg)")
    mutagen = mutagen_python()
    if mutagen is None:
        missing("no python3 with mutagen (Debian: python3-mutagen)")

    failures = []
    with tempfile.TemporaryDirectory(prefix="mp3summary-encoders-") as folder:
        paths = [encode(folder, name, source, command) for name, source, command in ENCODES]
        quick = tool_audio(paths)
        exact = tool_audio(paths, "--exact-duration")
        full = library_durations(paths)
        told = json.loads(run(mutagen, "-c", MUTAGEN, *paths))
        for (name, source, command), path, audio, counted, said, (seconds, stream) in zip(
                ENCODES, paths, quick, exact, told, full):
            duration, rate, channels = probe(path)
            samples = wav_samples(sine(folder, *source))

            def check(condition, what):
                if not condition:
                    failures.append(f"{name}: {what}")

            if audio is None:
                check(False, "no audio found")
                continue
            gapless = audio["duration_from"].endswith("+lame")
            # Where the LAME extension gives the delay and padding, they come off. lame writes
            # none with -t, nor where its header does not fit the frame (16 and 32 kbit/s).
            check(gapless == (audio["encoder_delay"] is not None), f"duration from {audio['duration_from']}")
            source_rate = source[0]
            if gapless and command[0] == "lame":
                # To the sample (lame may resample: a sample at the rate it encoded at).
                check(abs(seconds - samples / source_rate) * rate <= LAME_SAMPLES,
                      f"gapless duration {seconds * rate:.2f} samples at {rate} Hz, the WAV holds"
                      f" {samples / source_rate * rate:.2f}")
            elif gapless:
                check(abs(seconds - samples / source_rate) <= LAVC_SECONDS,
                      f"gapless duration {seconds:.5f} s, the WAV holds {samples / source_rate:.5f} s")
            # ffprobe gives the stream's length, the encoder's delay and padding left in; without a
            # header a VBR stream's is an estimate, ffprobe's too, held to the WAV's within 3%.
            headed = audio["duration_from"] != "estimate"
            allowed = 0.005 if headed else duration * 0.01
            if headed or not audio["vbr"]:
                check(abs(stream - duration) <= allowed,
                      f"stream duration {stream:.4f} from {audio['duration_from']}, ffprobe {duration}")
            else:
                check(abs(stream - samples / source[0]) <= samples / source[0] * 0.03,
                      f"estimated duration {stream:.4f}, the WAV holds {samples / source[0]:.4f} s")
            check(audio["sample_rate"] == rate, f"sample rate {audio['sample_rate']}, ffprobe {rate}")
            check(audio["channels"] == channels, f"channels {audio['channels']}, ffprobe {channels}")
            # mutagen takes the delay and padding off too, where lame itself wrote them; without a
            # header it takes a VBR stream's first frame for all of it, so it is no yardstick there.
            lame_own = (audio["encoder"] or "").startswith("LAME")
            expected = seconds if lame_own or not gapless else stream
            if headed or not audio["vbr"]:
                check(abs(expected - said["length"]) <= max(0.001, said["length"] * (0 if headed else 0.01)),
                      f"duration {expected:.4f}, mutagen {said['length']}")
                bitrate_allowed = 0.01 if not audio["vbr"] else 0.05
                check(audio["bitrate"] is not None and
                      abs(audio["bitrate"] - said["bitrate"]) <= said["bitrate"] * bitrate_allowed,
                      f"bit rate {audio['bitrate']}, mutagen {said['bitrate']}")
            check(counted is not None and counted["duration_from"].startswith("frame_scan"), "exact mode not used")
            if counted is not None:
                check(abs(counted["duration"] - audio["duration"]) <= (0.001 if headed else duration * 0.01),
                      f"counted duration {counted['duration']}, from the header {audio['duration']}")
            print(f"{name:20} {audio['duration']:8.3f} s ({audio['duration_from']:10}) {samples / rate:8.3f} in the WAV"
                  f"  stream {stream:.3f}, ffprobe {duration:8.3f}"
                  f"  counted {counted['duration'] if counted else None}  {audio['bitrate']} bit/s"
                  f" (mutagen {said['bitrate']})  {rate} Hz  {channels} ch  {audio.get('encoder_settings')}")
    for failure in failures:
        print("FAILED " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
