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
    assert [result["file"] for result in as_bytes] == [path.encode() for path in samples]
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
