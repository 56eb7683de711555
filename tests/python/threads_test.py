"""read_many on threads gives, in the input's order, what reading one file after
another gives."""
import threading

import mp3summary


def test_threads_give_what_a_serial_read_gives(corpus, samples, tmp_path, way):
    missing = str(tmp_path / "missing.mp3")
    # Repeats and a failing file in the middle: order and per-file status must hold.
    paths = corpus + samples + [missing] + samples + corpus[:50]
    serial = [mp3summary.read(path) for path in paths]
    assert serial[len(corpus) + len(samples)]["status"] == "io_error"
    for jobs in (1, 2, 8, 64, None):
        assert mp3summary.read_many(paths, jobs=jobs) == serial, jobs


def test_batches_join_in_order(corpus, samples, monkeypatch, tmp_path, way):
    from mp3summary import _many
    paths = samples + [str(tmp_path / "missing.mp3")] + corpus[:40]
    serial = [mp3summary.read(path) for path in paths]
    # Batch edges inside the list, at its end and past it.
    for batch in (1, 7, len(paths), len(paths) + 1):
        monkeypatch.setattr(_many, "BATCH_FILES", batch)
        assert mp3summary.read_many(paths, jobs=3) == serial, batch


def test_any_iterable_of_names_in_any_form(samples, way):
    expected = mp3summary.read_many(samples)
    assert mp3summary.read_many(path for path in samples) == expected
    as_bytes = mp3summary.read_many([path.encode() for path in samples], jobs=3)
    assert [result["file"] for result in as_bytes] == samples
    assert [dict(result, file=None) for result in as_bytes] == \
           [dict(result, file=None) for result in expected]
    assert mp3summary.read_many([], jobs=4) == []


def test_read_many_on_several_threads_at_once(corpus, way):
    serial = [mp3summary.read(path) for path in corpus]
    results = {}

    def run(number):
        try:
            results[number] = mp3summary.read_many(corpus, jobs=4,
                                                   encoding="CP1252" if number % 2 else None)
        except Exception as error:  # raised again by the comparison below
            results[number] = error

    callers = [threading.Thread(target=run, args=(number,)) for number in range(4)]
    for caller in callers:
        caller.start()
    for caller in callers:
        caller.join()
    forced = [mp3summary.read(path, encoding="CP1252") for path in corpus]
    assert [results[number] for number in range(4)] == [serial, forced, serial, forced]


def test_iter_read_yields_what_read_many_gives_in_order(corpus, samples, tmp_path, monkeypatch, way):
    from mp3summary import _many
    paths = samples + [str(tmp_path / "missing.mp3")] + corpus + [path.encode() for path in samples]
    expected = mp3summary.read_many(paths)
    # Runs that end inside the list, at its end, and one larger than it.
    for run in (1, 7, len(paths), len(paths) + 1):
        monkeypatch.setattr(_many, "STREAM_RUN_FILES", run)
        for jobs in (1, 3):
            streamed = mp3summary.iter_read(iter(paths), jobs=jobs)
            assert not isinstance(streamed, list)
            assert list(streamed) == expected, (run, jobs)
    assert list(mp3summary.iter_read([])) == []


def test_iter_read_takes_an_endless_iterable_and_stops_with_its_caller(samples, way):
    import itertools
    taken = []

    def endless():
        for path in itertools.cycle(samples):
            taken.append(path)
            yield path

    stream = mp3summary.iter_read(endless(), jobs=2)
    first = list(itertools.islice(stream, 3 * len(samples)))
    stream.close()
    assert [result["file"] for result in first] == samples * 3
    # No more than the runs read ahead were taken from the iterable.
    from mp3summary import _many
    assert len(taken) <= (_many.STREAM_RUNS_AHEAD + 2) * _many.STREAM_RUN_FILES


def test_iter_read_refuses_bad_arguments_at_the_call_and_bad_names_when_reached(samples):
    import pytest
    with pytest.raises(TypeError):
        mp3summary.iter_read(samples[0])
    with pytest.raises(ValueError):
        mp3summary.iter_read(samples, jobs=0)
    stream = mp3summary.iter_read([samples[0], 42])
    with pytest.raises(TypeError):
        list(stream)


ITER_READ_PEAK = '''
import itertools, resource, sys
import mp3summary
paths = sys.argv[2:]
peaks = []
for count, _ in enumerate(mp3summary.iter_read(itertools.islice(itertools.cycle(paths), int(sys.argv[1]))), 1):
    if count in (20000, int(sys.argv[1])):
        peaks.append(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
print(*peaks)
'''


def test_iter_read_memory_does_not_grow_with_the_count(corpus, way, monkeypatch):
    import subprocess
    import sys
    if way == "ctypes":
        # The child finds no compiled part beside the source tree's module.
        monkeypatch.delenv("MP3SUMMARY_NATIVE", raising=False)
    # The peak after 20,000 files and after 100,000: a list of results would add some
    # 300 MB between them, a few runs in flight nothing.
    done = subprocess.run([sys.executable, "-c", ITER_READ_PEAK, "100000", *corpus],
                          stdout=subprocess.PIPE, check=True, text=True, timeout=300)
    early, late = map(int, done.stdout.split())
    assert late - early < 16 * 1024, (early, late)  # KiB
