"""Every ```python block of README.md and python/README.md runs as written, against the
built library, in a folder where the files it names exist: build/samples as the build
makes it, any other .mp3 it names as a copy of a sample, and any .db it names as an index of
the samples made by the tool. A block whose print() lines
end in "# text" prints those texts."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest

PROJECT_ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
DOCUMENTS = ["README.md", "python/README.md"]
BLOCK = re.compile(r"^```python\n(.*?)^```", re.MULTILINE | re.DOTALL)


def blocks():
    found = []
    for document in DOCUMENTS:
        text = (PROJECT_ROOT / document).read_text(encoding="utf-8")
        for number, match in enumerate(BLOCK.finditer(text), 1):
            found.append(pytest.param(match.group(1), id=f"{document}#{number}"))
    return found


def test_the_documents_have_python_blocks():
    assert len(blocks()) >= 2


@pytest.mark.parametrize("code", blocks())
def test_a_python_block_runs(code, samples, tmp_path):
    samples_folder = os.path.dirname(samples[0])
    (tmp_path / "build").mkdir()
    os.symlink(samples_folder, tmp_path / "build" / "samples")
    for name in set(re.findall(r"[\"']([^\"']+\.mp3)[\"']", code)):
        target = tmp_path / name
        if not target.exists():
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(os.path.join(samples_folder, "id3v1.mp3"), target)
    # An index it names is made of the samples by the tool.
    for name in set(re.findall(r"[\"']([^\"']+\.db)[\"']", code)):
        subprocess.run([os.environ["MP3SUMMARY_TOOL"], "--no-progress", "--index", str(tmp_path / name), "-r",
                        samples_folder], check=True, stderr=subprocess.DEVNULL)
    done = subprocess.run([sys.executable, "-c", code], cwd=tmp_path, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    expected = [line.split("# ", 1)[1].strip() for line in code.splitlines()
                if line.lstrip().startswith("print(") and "# " in line]
    if expected:
        assert done.stdout.splitlines() == expected
