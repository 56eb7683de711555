"""Every --json line the project's files give validates against tools/mp3summary.schema.json.

Run by ctest with Debian's /usr/bin/python3 and python3-jsonschema; the built tool, library,
generators and end-to-end tests come through the environment (tests/tools/CMakeLists.txt).
"""
import copy
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import jsonschema

TOOL = os.environ["MP3SUMMARY_TOOL"]
SOURCE = os.environ["MP3SUMMARY_SOURCE_DIR"]
with open(os.environ["MP3SUMMARY_SCHEMA"], encoding="utf-8") as schema_file:
    SCHEMA = json.load(schema_file)
VALIDATOR = jsonschema.Draft202012Validator(SCHEMA)


def lines_of(text):
    """JSON Lines end at "\n" only: str.splitlines would also cut at U+2028, U+0085, ... in a text."""
    return text.split("\n")[:-1] if text.endswith("\n") else text.split("\n") if text else []


def tool_lines(arguments, **run):
    """The JSON lines of one run of the tool, each with where it came from."""
    done = subprocess.run([TOOL, "--json", "--no-progress"] + arguments, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, check=False, **run)
    assert done.returncode in (0, 1), (arguments, done.returncode)
    source = "mp3summary --json " + " ".join(arguments)
    return [(source, line) for line in lines_of(done.stdout.decode("utf-8"))]


def e2e_lines(scratch):
    """The JSON lines of every --json run in the end-to-end tests."""
    log = os.path.join(scratch, "e2e-log")
    os.mkdir(log)
    environment = dict(os.environ, MP3SUMMARY_TEST_JSON_LOG=log)
    environment.pop("MP3SUMMARY_TEST_WRAPPER", None)
    done = subprocess.run([os.environ["MP3SUMMARY_E2E_TESTS"], "--gtest_brief=1"], env=environment,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
    assert done.returncode == 0, done.stdout.decode("utf-8", "replace")[-4000:]
    lines = []
    for name in sorted(os.listdir(log)):
        with open(os.path.join(log, name), encoding="utf-8") as kept:
            lines += [("end-to-end tests", line) for line in lines_of(kept.read())]
    return lines


def all_lines():
    scratch = tempfile.mkdtemp(prefix="mp3summary-schema-")
    try:
        return lines_in(scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def lines_in(scratch):
    fixtures = os.path.join(scratch, "fixtures")
    os.mkdir(fixtures)
    subprocess.run([os.environ["MP3SUMMARY_SCHEMA_FIXTURES"], fixtures], check=True)
    samples = os.environ["MP3SUMMARY_SAMPLES"]
    lines = []
    for folder in (samples, fixtures):
        for options in ([], ["--raw"], ["--exact-duration"], ["--encoding", "CP1251"],
                        ["--max-tag-size", "64"], ["--raw", "--max-tag-size", "64"]):
            lines += tool_lines(options + ["-r", folder])
    # Failures the tool finds itself: a missing file, a folder without -r, a file that is no MP3.
    missing = os.path.join(scratch, "missing.mp3")
    lines += tool_lines([missing, samples, os.environ["MP3SUMMARY_SCHEMA"]])
    lines += tool_lines(["--raw", missing, samples, os.environ["MP3SUMMARY_SCHEMA"]])
    writer = os.environ.get("MP3SUMMARY_CORPUS_WRITER", "")
    if writer:
        corpus = os.path.join(scratch, "corpus")
        subprocess.run([writer, corpus, "300"], check=True)
        lines += tool_lines(["-j", "4", "-r", os.path.join(corpus, "files")])
    return lines + e2e_lines(scratch)


def names_returned(path, function):
    """The string literals that `function` in the C++ file at `path` returns."""
    with open(os.path.join(SOURCE, path), encoding="utf-8") as source:
        text = source.read()
    body = re.search(re.escape(function) + r"\([^)]*\)\s*\{.*?\n\}\n", text, re.S).group(0)
    return re.findall(r'return "([^"]+)";', body)


def defined(path):
    node = SCHEMA
    for part in path:
        node = node[part]
    return node


class SchemaTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.lines = all_lines()
        cls.objects = []
        for source, line in cls.lines:
            try:
                cls.objects.append(json.loads(line))
            except ValueError as error:
                raise AssertionError(f"{source}: not JSON ({error}): {line[:300]}") from None
        print(f"{len(cls.lines)} JSON lines", file=sys.stderr)

    def test_the_schema_is_a_2020_12_schema(self):
        self.assertEqual(SCHEMA["$schema"], "https://json-schema.org/draft/2020-12/schema")
        jsonschema.Draft202012Validator.check_schema(SCHEMA)
        jsonschema.Draft202012Validator(jsonschema.Draft202012Validator.META_SCHEMA).validate(SCHEMA)

    def test_every_line_validates(self):
        failures = []
        for (source, line), value in zip(self.lines, self.objects):
            for error in VALIDATOR.iter_errors(value):
                # The error inside a oneOf or an if/then, where the fault is named.
                error = jsonschema.exceptions.best_match([error])
                failures.append(f"{source}: {'/'.join(map(str, error.absolute_path))}: {error.message}\n  {line[:300]}")
        self.assertEqual(failures[:20], [])

    def test_the_lines_hold_every_shape(self):
        # A schema that no line exercises proves nothing: each shape must have been seen.
        seen = {
            "statuses": {value["status"] for value in self.objects},
            "tagTypes": {kind for value in self.objects for kind in value["tagTypes"]},
            "duration_from": {value["audio"]["duration_from"] for value in self.objects if value["audio"]},
            "mpeg_version": {value["audio"]["mpeg_version"] for value in self.objects if value["audio"]},
            "channel_mode": {value["audio"]["channel_mode"] for value in self.objects if value["audio"]},
        }
        self.assertEqual(seen["statuses"], set(defined(["$defs", "status", "enum"])))
        self.assertEqual(seen["tagTypes"], set(defined(["$defs", "tagTypes", "items", "enum"])))
        audio = ["$defs", "audioProperties", "properties"]
        for member in ("duration_from", "mpeg_version", "channel_mode"):
            self.assertEqual(seen[member], set(defined(audio + [member, "enum"])), member)
        checks = {
            "fileBytes": lambda v: "fileBytes" in v,
            "an encoding": lambda v: v["encoding"] is not None,
            "several values": lambda v: len(v["values"]) > 0,
            "a binary frame with an owner": lambda v: any("owner" in b for b in v["binary"]),
            "a binary frame with a description": lambda v: any("description" in b for b in v["binary"]),
            "a picture with its size": lambda v: any(p["width"] for p in v["pictures"]),
            "a picture without": lambda v: any(p["width"] is None for p in v["pictures"]),
            "a chapter": lambda v: len(v["chapters"]) > 0,
            "a raw summary": lambda v: isinstance(v.get("raw"), dict),
            "a raw summary with a number": lambda v: any(p["type"] == 2 for p in (v.get("raw") or {}).get("properties", [])),
            "raw null": lambda v: "raw" in v and v["raw"] is None,
            "no audio": lambda v: v["ok"] and v["audio"] is None,
            "an encoder": lambda v: v["audio"] is not None and v["audio"]["encoder"] is not None,
            "encoder settings, lowpass and ReplayGain": lambda v: v["audio"] is not None and all(
                v["audio"][member] is not None for member in
                ("encoder_settings", "lowpass", "replaygain_track_gain", "replaygain_track_peak")),
            "a warning": lambda v: len(v["warnings"]) > 0,
        }
        missing = [name for name, check in checks.items() if not any(map(check, self.objects))]
        self.assertEqual(missing, [])

    def test_the_names_are_the_librarys(self):
        # From the sources, not through the library: a sanitizer build's library cannot be loaded
        # into the interpreter.
        statuses = names_returned("src/summary/c_api.cpp", "mp3sStatusName")
        self.assertEqual(statuses, defined(["$defs", "status", "enum"]))
        with open(os.path.join(SOURCE, "src/summary/media/picture_type_names.cpp"), encoding="utf-8") as names:
            pictures = re.findall(r'^\s+"([a-z_]+)",$', names.read(), re.M)
        self.assertEqual(pictures, defined(["$defs", "pictures", "items", "properties", "type", "enum"]))
        audio = ["$defs", "audioProperties", "properties"]
        with open(os.path.join(SOURCE, "src/summary/audio/audio_names.cpp"), encoding="utf-8") as names:
            tables = dict(re.findall(r'const char \*const (k[A-Za-z]+Names)\[[A-Za-z]+\] = \{(.*?)\};', names.read(), re.S))
        for table, member in (("kDurationSourceNames", "duration_from"), ("kChannelModeNames", "channel_mode"),
                              ("kMpegVersionNames", "mpeg_version")):
            listed = re.findall(r'"([^"]+)"', tables[table])
            self.assertEqual(sorted(listed), sorted(defined(audio + [member, "enum"])), table)
        with open(os.path.join(SOURCE, "src/summary/file/file_layout.cpp"), encoding="utf-8") as reading:
            kinds = set(re.findall(r'"((?:id3v2|id3v1|apev|lyrics3v)[0-9.]+)"', reading.read()))
        self.assertEqual(kinds, set(defined(["$defs", "tagTypes", "items", "enum"])))

    def test_drift_is_caught(self):
        full = next(v for v in self.objects if v["audio"] and v["pictures"] and v["ok"])
        failed = next(v for v in self.objects if not v["ok"])
        cases = {
            "a member of its own": (full, lambda v: v.update(extra=1)),
            "no audio member": (full, lambda v: v.pop("audio")),
            "a status of its own": (full, lambda v: v.update(status="unknown")),
            "ok with an error": (full, lambda v: v.update(error="why")),
            "a failure without its reason": (failed, lambda v: v.pop("error")),
            "a failure that is ok": (failed, lambda v: v.update(ok=True)),
            "an audio member of its own": (full, lambda v: v["audio"].update(peak=1.0)),
            "mono with two channels": (full, lambda v: v["audio"].update(channel_mode="mono")),
            "an estimate with a frame count": (full, lambda v: v["audio"].update(duration_from="estimate", frames=3)),
            "a picture type of its own": (full, lambda v: v["pictures"][0].update(type="cover")),
            "a tag that is a number": (full, lambda v: v["tags"].update(title=3)),
            "one value under values": (full, lambda v: v["values"].update(title=["one"])),
            "fileBytes in capitals": (full, lambda v: v.update(fileBytes="E9")),
            "a chapter without its url": (full, lambda v: v.update(chapters=[{"id": "c", "start": 0, "end": 1, "title": None, "subtitle": None}])),
        }
        accepted = []
        for name, (line, change) in cases.items():
            value = copy.deepcopy(line)
            change(value)
            if VALIDATOR.is_valid(value):
                accepted.append(name)
        self.assertEqual(accepted, [])


if __name__ == "__main__":
    sys.exit(unittest.main(verbosity=2))
