#!/usr/bin/env bash
# The Python wheel (the target python_wheel): tagged for the platform, both libraries inside
# the package with libmp3summary finding libmp3reader beside itself, the same bytes when built
# again; installed by pip into a fresh virtual environment without system site-packages and
# read from there with nothing set (no cmake --install, no environment variable).
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir="$(pwd)"
python=/usr/bin/python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake -S "$source_dir" -B "$work/build" -DMP3READER_BUILD_TESTS=OFF -DMP3READER_BUILD_EXAMPLES=OFF
cmake --build "$work/build" --target python_wheel -j"$(nproc)"
wheels=("$work/build/dist"/mp3summary-*.whl)
[ "${#wheels[@]}" -eq 1 ] && [ -f "${wheels[0]}" ] || { echo "not one wheel: ${wheels[*]}"; exit 1; }
wheel="${wheels[0]}"
echo "== $(basename "$wheel")"
# For this platform; for any Python 3, unless an extension module (NAME.cpython-XY-....so) is
# inside, which ties it to this interpreter.
if "$python" -m zipfile -l "$wheel" | grep -qE '^mp3summary/[^/ ]+\.so '; then
  expected_tag="$("$python" -c 'import sys; print("cp%d%d-cp%d%d" % (sys.version_info[:2] * 2))')"
else
  expected_tag=py3-none
fi
case "$(basename "$wheel")" in
  *-none-any.whl) echo "the wheel holds machine code but is tagged for any platform"; exit 1 ;;
  *-"$expected_tag"-linux_"$(uname -m)".whl) ;;
  *) echo "not tagged $expected_tag-linux_$(uname -m)"; exit 1 ;;
esac
# The module's version is the libraries' (pyproject.toml against the project's).
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/build/CMakeCache.txt")"
case "$(basename "$wheel")" in
  "mp3summary-$version-"*) ;;
  *) echo "the wheel's version is not the project's $version"; exit 1 ;;
esac

# Both libraries inside the package, under their sonames; libmp3summary's only search path is
# its own folder, and no path of the build is left in them.
mkdir "$work/unpacked"
"$python" -m zipfile -e "$wheel" "$work/unpacked"
for library in libmp3summary.so.1 libmp3reader.so.1; do
  [ -f "$work/unpacked/mp3summary/$library" ] && [ ! -L "$work/unpacked/mp3summary/$library" ] ||
    { echo "the wheel has no mp3summary/$library"; exit 1; }
  ! grep -qF "$work/build" "$work/unpacked/mp3summary/$library" ||
    { echo "mp3summary/$library names the build tree"; exit 1; }
done
readelf -d "$work/unpacked/mp3summary/libmp3summary.so.1" | tee "$work/dynamic.txt" | grep -E 'RUNPATH|RPATH|NEEDED.*mp3'
grep -q 'NEEDED.*\[libmp3reader.so.1\]' "$work/dynamic.txt"
grep -qE '(RUNPATH|RPATH).*\[\$ORIGIN\]' "$work/dynamic.txt" || { echo "libmp3summary does not look beside itself"; exit 1; }
grep -q '^Root-Is-Purelib: false' "$work/unpacked"/mp3summary-*.dist-info/WHEEL

# Built again from the same build: the same bytes.
sum_before="$(sha256sum < "$wheel")"
cmake --build "$work/build" --target python_wheel > /dev/null
[ "$(sha256sum < "$wheel")" = "$sum_before" ] || { echo "the wheel differs when built again"; exit 1; }

# A file that is only an ID3v1 trailer.
sample="$work/trailer.mp3"
"$python" -c 'import sys; open(sys.argv[1], "wb").write(b"TAG" + b"Wheel Title".ljust(30, b"\0") + bytes(94) + b"\xff")' "$sample"

echo "== pip install into a virtual environment without system site-packages"
"$python" -m venv "$work/venv"
"$work/venv/bin/pip" install --quiet --no-index --no-cache-dir --disable-pip-version-check "$wheel"
# From outside the tree, with an empty environment: the module, and the libraries it loads, are
# the wheel's.
(cd "$work" && env -i PATH=/usr/bin:/bin "$work/venv/bin/python" -c '
import os, sys, mp3summary
result = mp3summary.read(sys.argv[1])
package = os.path.dirname(mp3summary.__file__)
loaded = sorted({line.split()[-1] for line in open("/proc/self/maps") if "/libmp3" in line})
print("imported", mp3summary.__file__, "with", loaded)
assert package.startswith(sys.prefix + "/"), package
assert result["tags"].get("title") == "Wheel Title", result
assert mp3summary.Reader().library_path == os.path.join(package, "libmp3summary.so.1")
assert loaded == [os.path.join(package, name) for name in ("libmp3reader.so.1", "libmp3summary.so.1")], loaded
' "$sample")
echo "Python wheel checks passed"
