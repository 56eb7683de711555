"""mp3summary --index and --from-index: the rows against --json, the incremental runs, and the
index through faults (a killed run, readers and a second writer meanwhile, files that are not an
index, a full file system).

Run by ctest with Debian's /usr/bin/python3 (its sqlite3 module reads the index as any reader
would); the built tool and the writers of files come through the environment.
"""
import contextlib
import hashlib
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import tempfile
import time
import unittest

TOOL = os.environ["MP3SUMMARY_TOOL"]
SAMPLES = os.environ["MP3SUMMARY_SAMPLES"]
FIXTURES_WRITER = os.environ["MP3SUMMARY_SCHEMA_FIXTURES"]
CORPUS_WRITER = os.environ["MP3SUMMARY_CORPUS_WRITER"]
COUNTS = re.compile(r"^index: ([\d,]+) files?: ([\d,]+) added, ([\d,]+) changed, ([\d,]+) removed, "
                    r"([\d,]+) unchanged, ([\d,]+) failed$", re.M)


def run(arguments, check_codes=(0, 1), prefix=(), **options):
    done = subprocess.run(list(prefix) + [TOOL, "--no-progress"] + arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          check=False, **options)
    assert done.returncode in check_codes, (arguments, done.returncode, done.stderr.decode(errors="replace"))
    return done


def stuck_writer(writer, errors):
    """What a writer that did not get on said, and where its threads stood (gdb, when there)."""
    errors.seek(0)
    said = errors.read().decode(errors="replace")
    if writer.poll() is not None:
        return f"the writer ended with {writer.returncode}: {said}"
    stacks = ""
    if shutil.which("gdb"):
        stacks = subprocess.run(["gdb", "-p", str(writer.pid), "-batch", "-ex", "thread apply all bt"],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False,
                                timeout=120).stdout.decode(errors="replace")
    return f"the writer still runs; it said: {said}\n{stacks}"


def counts(done):
    """{added, changed, removed, unchanged, failed, files} from a run's last line."""
    found = COUNTS.search(done.stderr.decode())
    assert found, done.stderr.decode(errors="replace")
    numbers = [int(group.replace(",", "")) for group in found.groups()]
    return dict(zip(("files", "added", "changed", "removed", "unchanged", "failed"), numbers))


def lines_of(data):
    text = data.decode("utf-8")
    return text.split("\n")[:-1] if text.endswith("\n") else text.split("\n") if text else []


def digest(path):
    with open(path, "rb") as kept:
        return hashlib.sha256(kept.read()).hexdigest()


def connected(database):
    """A connection closed at the end of the block (sqlite3's own `with` only commits), so that
    nothing holds a file system the test unmounts."""
    return contextlib.closing(sqlite3.connect(database))


def integrity(database):
    with connected(database) as connection:
        return connection.execute("PRAGMA integrity_check").fetchone()[0]


class Scratch(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="mp3summary-index-")
        os.chmod(self.scratch, 0o755)
        self.database = os.path.join(self.scratch, "index.db")

    def tearDown(self):
        for root, folders, _ in os.walk(self.scratch):
            for folder in folders:
                os.chmod(os.path.join(root, folder), 0o755)
        subprocess.run(["umount", os.path.join(self.scratch, "small")], stderr=subprocess.DEVNULL, check=False)
        shutil.rmtree(self.scratch, ignore_errors=True)

    def corpus(self, name, count):
        """A folder of `count` generated MP3 files."""
        folder = os.path.join(self.scratch, name)
        subprocess.run([CORPUS_WRITER, folder, str(count)], check=True, stdout=subprocess.DEVNULL)
        return os.path.join(folder, "files")

    def file_count(self):
        """The files the index holds; 0 while it has no tables yet (a run killed that early)."""
        try:
            return self.rows("SELECT count(*) FROM files")[0][0]
        except sqlite3.OperationalError:
            return 0

    def rows(self, sql, *parameters):
        with connected(self.database) as connection:
            return connection.execute(sql, parameters).fetchall()


class Rows(Scratch):
    """Each file's rows are its --json line and what that line holds."""

    def folders(self):
        fixtures = os.path.join(self.scratch, "fixtures")
        os.mkdir(fixtures)
        subprocess.run([FIXTURES_WRITER, fixtures], check=True)
        return [SAMPLES, fixtures]

    def test_json_column_and_rows_agree_with_the_json(self):
        folders = self.folders()
        run(["--index", self.database, "-r"] + folders)
        lines = lines_of(run(["--json", "-r"] + folders).stdout)
        stored = dict(self.rows("SELECT path, json FROM files WHERE path_bytes IS NULL"))
        self.assertGreater(len(lines), 20)
        for line in lines:
            item = json.loads(line)
            if "fileBytes" in item:
                continue
            self.assertEqual(stored.get(item["file"]), line, item["file"])
            (file_id, status, duration, tag_types), = self.rows(
                "SELECT id, status, duration, tag_types FROM files WHERE path = ?", item["file"])
            self.assertEqual(status, item["status"])
            self.assertEqual(tag_types, "/".join(item.get("tagTypes", [])))
            self.assertEqual(duration, item["audio"]["duration"] if item.get("audio") else None)
            tags = {}
            for key, _, value in self.rows("SELECT key, position, value FROM tags WHERE file_id = ? "
                                           "ORDER BY key, position", file_id):
                tags.setdefault(key, []).append(value)
            self.assertEqual({key: "/".join(values) for key, values in tags.items()}, item.get("tags", {}))
            for key, values in item.get("values", {}).items():
                self.assertEqual(tags[key], values, (item["file"], key))
            pictures = [dict(zip(("type", "mime", "description", "bytes", "width", "height"), row))
                        for row in self.rows("SELECT type, mime, description, bytes, width, height FROM pictures "
                                             "WHERE file_id = ? ORDER BY position", file_id)]
            self.assertEqual(pictures, [{name: picture[name] for name in pictures[0]} for picture in
                                        item.get("pictures", [])] if pictures else item.get("pictures", []))
            chapters = [dict(zip(("id", "start", "end", "title"), row))
                        for row in self.rows("SELECT id, start, end, title FROM chapters WHERE file_id = ? "
                                             "ORDER BY position", file_id)]
            self.assertEqual(chapters, [{name: chapter[name] for name in ("id", "start", "end", "title")}
                                        for chapter in item.get("chapters", [])])
        self.assertEqual(integrity(self.database), "ok")

    def test_every_form_from_the_index_is_the_form_of_the_files(self):
        folders = self.folders()
        run(["--index", self.database, "-r"] + folders)
        forms = (["--json"], ["--csv"], ["--tsv"], ["--json", "--fields", "file,title,audio.duration,values.artist,TXXX:MOOD"],
                 ["--json", "--fields", "status,error,raw,pictures,tagTypes"],
                 ["--csv", "--fields", "file,status,error,tagTypes,warnings,pictures,audio,ok,codePage,encoding"],
                 ["--format", "{artist} - {title} [{audio.bitrate}] {status} {error} {tags.TXXX:MOOD}"],
                 ["--format", "{artist!first!upper?nobody} {track:0>3} {title!path:.12} {audio.duration:.1f}"],
                 ["--skip-other", "--json"], ["--json", "--where", "artist ~ e", "--where", "!album"],
                 ["--csv", "--where", "audio.bitrate >= 128000", "--where", "status = ok"],
                 ["--format", "{title}", "--where", "TXXX:MOOD"], [], ["--fields", "title,audio.duration,status"],
                 ["--where", "artist"], ["--json", "--fields", "front_cover,pictures.count,title,file"],
                 ["--csv", "--fields", "file,front_cover,pictures.count,audio.stream_duration"],
                 ["--json", "--where", "!front_cover"], ["--format", "{pictures.count} {front_cover}"])
        for form in forms:
            for paths in (folders, folders[1:]):
                with self.subTest(form=form, paths=paths):
                    direct = run(form + ["-r"] + paths)
                    stored = run(form + ["--from-index", self.database] + paths)
                    self.assertEqual(stored.stdout, direct.stdout)
                    self.assertEqual(stored.returncode, direct.returncode)
        everything = run(["--json", "--from-index", self.database]).stdout
        self.assertEqual(sorted(lines_of(everything)), sorted(lines_of(run(["--json", "-r"] + folders).stdout)))

    def test_a_name_that_is_not_utf8_and_a_file_named_twice(self):
        music = os.path.join(self.scratch, "music").encode()
        os.mkdir(music)
        odd = os.path.join(music, b"caf\xe9 (live).mp3")
        shutil.copy(os.path.join(SAMPLES, "id3v1.mp3").encode(), odd)
        shutil.copy(os.path.join(SAMPLES, "no-tag.mp3").encode(), os.path.join(music, b"plain.mp3"))
        arguments = [b"-r", music, odd]
        done = run([b"--index", self.database.encode()] + arguments)
        self.assertEqual(counts(done), dict(files=3, added=2, changed=1, removed=0, unchanged=0, failed=0))
        (shown, raw), = self.rows("SELECT path, path_bytes FROM files WHERE path_bytes IS NOT NULL")
        self.assertEqual((shown.encode(), raw), (odd.replace(b"\xe9", "\ufffd".encode()), odd))
        for form in ([b"--json"], [b"--csv"]):
            self.assertEqual(run(form + [b"--from-index", self.database.encode(), music]).stdout,
                             run(form + [b"-r", music]).stdout)

    def test_the_search_table_and_the_tracks_view(self):
        run(["--index", self.database, "-r", SAMPLES])
        found = self.rows("SELECT path FROM search WHERE search MATCH 'zoe cover'")
        self.assertEqual([os.path.basename(path) for path, in found], ["id3v23-picture-utf16.mp3"])
        (title, front_cover, pictures), = self.rows(
            "SELECT title, front_cover, pictures FROM tracks WHERE path LIKE '%picture-utf16.mp3'")
        self.assertEqual((title, front_cover, pictures), ("Canción del alba", 1, 1))


class Incremental(Scratch):
    """Which files a second run reads, told by its counts."""

    def index(self, *more):
        return counts(run(["--index", self.database, "-r", self.music] + list(more)))

    def setUp(self):
        super().setUp()
        self.music = os.path.join(self.scratch, "music")
        shutil.copytree(SAMPLES, self.music, ignore=shutil.ignore_patterns("stamp"))
        os.makedirs(os.path.join(self.music, "sub"))
        shutil.copy(os.path.join(SAMPLES, "id3v1.mp3"), os.path.join(self.music, "sub", "deep.mp3"))
        self.first = self.index()

    def rewrite_same_size(self):
        path = os.path.join(self.music, "id3v1.mp3")
        before = os.stat(path)
        with open(path, "r+b") as file:
            file.seek(-125, os.SEEK_END)
            file.write(b"Other Night!")
        os.utime(path, ns=(before.st_atime_ns, before.st_mtime_ns))

    def replace_by_rename(self):
        source = os.path.join(self.music, "id3v24-utf16.mp3")
        shutil.copy(source, source + ".new")
        os.rename(source + ".new", source)

    def unreadable_folder(self):
        os.chmod(os.path.join(self.music, "sub"), 0)

    def test_cases(self):
        self.assertEqual(self.first, dict(files=7, added=7, changed=0, removed=0, unchanged=0, failed=0))
        cases = [
            ("nothing changed", lambda: None, dict(changed=0, removed=0, unchanged=7)),
            ("rewritten, same size and time", self.rewrite_same_size, dict(changed=1, unchanged=6)),
            ("touched", lambda: os.utime(os.path.join(self.music, "no-tag.mp3")), dict(changed=1, unchanged=6)),
            ("replaced by a rename", self.replace_by_rename, dict(changed=1, unchanged=6)),
            ("removed", lambda: os.remove(os.path.join(self.music, "id3v23-latin1.mp3")),
             dict(files=6, removed=1, unchanged=6)),
            ("a new file", lambda: shutil.copy(os.path.join(SAMPLES, "no-tag.mp3"), os.path.join(self.music, "n.mp3")),
             dict(files=7, added=1, unchanged=6)),
        ]
        for name, change, expected in cases:
            with self.subTest(name):
                change()
                got = self.index()
                self.assertEqual({key: got[key] for key in expected}, expected)
        titles = dict(self.rows("SELECT path, title FROM tracks"))
        self.assertEqual(titles[os.path.join(self.music, "id3v1.mp3")], "Other Night!")
        self.assertEqual(len(titles), 7)
        self.assertEqual(self.index("--index-full")["changed"], 7)

    def test_what_cannot_be_read_keeps_its_rows(self):
        prefix = []
        known = os.path.join(self.music, "id3v1.mp3")
        new = os.path.join(self.music, "new.mp3")
        shutil.copy(known, new)
        if os.geteuid() == 0:
            # Permissions bind for nobody only, who must be able to reach the built tool.
            reach = subprocess.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", TOOL, "--version"],
                                   capture_output=True, check=False)
            if reach.returncode != 0:
                self.skipTest("nobody cannot run the built tool (a build folder closed to others)")
            os.chown(self.scratch, 65534, 65534)
            for root, folders, files in os.walk(self.scratch):
                for name in folders + files:
                    os.chown(os.path.join(root, name), 65534, 65534)
            prefix = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        stored = self.rows("SELECT json FROM files WHERE path = ?", known)
        self.unreadable_folder()
        os.chmod(known, 0)
        os.chmod(new, 0)
        done = run(["--index", self.database, "-r", self.music], check_codes=(1,), prefix=prefix)
        self.assertIn("its rows in the index stay", done.stderr.decode())
        self.assertEqual(counts(done)["removed"], 0)
        self.assertEqual(counts(done)["failed"], 1)
        self.assertEqual(len(self.rows("SELECT id FROM files WHERE path LIKE '%/sub/deep.mp3'")), 1)
        self.assertEqual(self.rows("SELECT json FROM files WHERE path = ?", known), stored)
        self.assertEqual(self.rows("SELECT status FROM files WHERE path = ?", new), [("io_error",)])
        # A failure to open is tried again, even with the file unchanged.
        done = run(["--index", self.database, "-r", self.music], check_codes=(1,), prefix=prefix)
        self.assertEqual(counts(done)["failed"], 1)
        os.chmod(new, 0o644)
        done = run(["--index", self.database, "-r", self.music], check_codes=(1,), prefix=prefix)
        self.assertEqual(counts(done)["changed"], 1)
        self.assertEqual(self.rows("SELECT status FROM files WHERE path = ?", new), [("ok",)])

    def test_an_empty_or_missing_root_keeps_its_rows(self):
        for name in os.listdir(self.music):
            shutil.rmtree(os.path.join(self.music, name)) if os.path.isdir(os.path.join(self.music, name)) \
                else os.remove(os.path.join(self.music, name))
        done = run(["--index", self.database, "-r", self.music])
        self.assertIn("rows stay", done.stderr.decode())
        os.rmdir(self.music)
        done = run(["--index", self.database, "-r", self.music], check_codes=(1,))
        self.assertEqual(counts(done)["removed"], 0)
        self.assertEqual(len(self.rows("SELECT id FROM files")), 7)

    def test_other_reading_options_read_every_file_again(self):
        done = run(["--index", self.database, "--raw", "-r", self.music])
        self.assertEqual(counts(done)["changed"], 7)
        self.assertIn("other reading options", done.stderr.decode())
        self.assertEqual(self.index()["changed"], 7)


class Faults(Scratch):
    def test_a_killed_run_leaves_an_intact_index_that_the_next_run_completes(self):
        music = self.corpus("music", 3000)
        expected = sorted(lines_of(run(["--json", "-r", music]).stdout))
        # Points spread over the time a whole first run takes.
        started = time.monotonic()
        run(["--index", os.path.join(self.scratch, "timed.db"), "-j", "2", "-r", music])
        whole = time.monotonic() - started
        generator = random.Random(31)
        left = []
        for attempt in range(8):
            process = subprocess.Popen([TOOL, "--no-progress", "--index", self.database, "-j", "2", "-r", music],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(generator.uniform(0.0, whole / 2))
            process.send_signal(signal.SIGKILL)
            process.wait()
            with self.subTest(attempt=attempt):
                self.assertEqual(integrity(self.database), "ok")
            left.append(self.file_count())
        # The first kill falls within the first half of a whole run: some run was cut short.
        self.assertLess(min(left), 3000)
        run(["--index", self.database, "-r", music])
        stored = sorted(json for json, in self.rows("SELECT json FROM files"))
        self.assertEqual(stored, expected)
        self.assertEqual(self.rows("SELECT count(*) FROM tracks"), [(3000,)])
        self.assertEqual(integrity(self.database), "ok")

    def test_readers_meanwhile_and_a_second_writer_refused(self):
        music = self.corpus("music", 3000)
        paths = sorted(os.path.join(music, name) for name in os.listdir(music))
        # The writer runs as long as its list is open, a part of it indexed at each step.
        errors = tempfile.TemporaryFile()
        self.addCleanup(errors.close)
        writer = subprocess.Popen([TOOL, "--no-progress", "--index", self.database, "--files-from", "-"],
                                  stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=errors)
        self.addCleanup(lambda: writer.poll() is None and writer.kill())
        seen = []
        for step in range(3):
            writer.stdin.write("".join(path + "\n" for path in paths[step * 1000:(step + 1) * 1000]).encode())
            writer.stdin.flush()
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline:
                if self.file_count() != 0:
                    seen.append(self.rows("SELECT count(*) FROM files JOIN tags ON tags.file_id = files.id")[0][0])
                if self.file_count() == (step + 1) * 1000:
                    break
                time.sleep(0.01)
            self.assertEqual(self.file_count(), (step + 1) * 1000, stuck_writer(writer, errors))
            second = run(["--index", self.database, "-r", music], check_codes=(2,))
            self.assertIn("another mp3summary --index run is updating it", second.stderr.decode())
        writer.stdin.close()
        self.assertEqual(writer.wait(), 0)
        self.assertEqual(self.rows("SELECT count(*) FROM files")[0][0], 3000)
        self.assertEqual(seen, sorted(seen))

    def test_a_stop_signal_keeps_what_was_indexed(self):
        music = self.corpus("music", 1500)
        paths = sorted(os.path.join(music, name) for name in os.listdir(music))
        writer = subprocess.Popen([TOOL, "--no-progress", "--index", self.database, "--files-from", "-"],
                                  stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        writer.stdin.write("".join(path + "\n" for path in paths[:1000]).encode())
        writer.stdin.flush()
        deadline = time.monotonic() + 60
        while self.file_count() < 1000 and time.monotonic() < deadline:
            time.sleep(0.01)
        writer.send_signal(signal.SIGTERM)
        _, errors = writer.communicate()
        self.assertEqual(writer.returncode, 128 + signal.SIGTERM, errors)
        self.assertIn(b"stopped by a signal", errors)
        self.assertEqual(self.file_count(), 1000)
        self.assertEqual(integrity(self.database), "ok")
        done = run(["--index", self.database, "-r", music])
        self.assertEqual((counts(done)["added"], counts(done)["unchanged"]), (500, 1000))

    def test_files_that_are_not_an_index_are_refused_untouched(self):
        other = os.path.join(self.scratch, "other.db")
        with connected(other) as connection:
            connection.execute("CREATE TABLE files(path TEXT)")
            connection.commit()
        versioned = os.path.join(self.scratch, "versioned.db")
        run(["--index", versioned, SAMPLES + "/id3v1.mp3"])
        with connected(versioned) as connection:
            connection.execute("PRAGMA user_version = 99")
            connection.execute("PRAGMA journal_mode = DELETE")
        text = os.path.join(self.scratch, "notes.txt")
        with open(text, "wb") as file:
            file.write(b"not a database at all\n" * 100)
        cases = [(text, "not a SQLite database"), (other, "not an index of mp3summary"),
                 (versioned, "schema version 99")]
        for path, message in cases:
            for option in (["--index", path], ["--json", "--from-index", path]):
                with self.subTest(path=path, option=option[0]):
                    before = digest(path)
                    done = run(option + [SAMPLES], check_codes=(2,))
                    self.assertIn(message, done.stderr.decode())
                    self.assertEqual(digest(path), before)
        read_only = os.path.join(self.scratch, "read-only")
        os.mkdir(read_only)
        run(["--index", os.path.join(read_only, "index.db"), "-r", SAMPLES])
        os.chmod(os.path.join(read_only, "index.db"), 0o444)
        if not os.access(os.path.join(read_only, "index.db"), os.W_OK):
            done = run(["--index", os.path.join(read_only, "index.db"), "-r", SAMPLES], check_codes=(2, 3))
            self.assertIn("index", done.stderr.decode())

    def test_a_full_file_system_keeps_the_last_committed_state(self):
        small = os.path.join(self.scratch, "small")
        os.mkdir(small)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=600k", "tmpfs", small],
                                 stderr=subprocess.DEVNULL, check=False).returncode == 0 if os.geteuid() == 0 else False
        if not mounted:
            self.skipTest("a small tmpfs cannot be mounted here (needs root)")
        database = os.path.join(small, "index.db")
        run(["--index", database, "-r", SAMPLES])
        music = self.corpus("music", 3000)
        done = run(["--index", database, "-r", music], check_codes=(3,))
        self.assertIn("cannot write the index", done.stderr.decode())
        with connected(database) as connection:
            self.assertEqual(connection.execute("PRAGMA integrity_check").fetchone()[0], "ok")
            self.assertGreaterEqual(connection.execute("SELECT count(*) FROM files").fetchone()[0], 6)


if __name__ == "__main__":
    unittest.main()
