#!/usr/bin/env bash
# The Python wheels (the target python_wheel): the one with the compiled part, of the limited
# API (cp38-abi3-PLATFORM), and the all-Python one that MP3SUMMARY_PURE=1 gives
# (py3-none-PLATFORM). Each carries both libraries inside the package (libmp3summary finding
# libmp3reader beside itself), the tool in the package's bin/ behind the `mp3summary` command,
# `mp3summary-index`, a dask extra and the LICENSE; each is the same bytes when built again.
# Both are installed by pip into a fresh virtual environment of every Python 3.8 or later on
# the machine (Debian's, and pyenv's where there is one) and read from there with nothing set.
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir="$(pwd)"
python=/usr/bin/python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake -S "$source_dir" -B "$work/build" -DMP3READER_BUILD_TESTS=OFF -DMP3READER_BUILD_EXAMPLES=OFF
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/build/CMakeCache.txt")"
platform="linux_$(uname -m)"

# Builds one wheel (MP3SUMMARY_PURE=$1) into $work/wheels/$2 and checks what every wheel holds.
build_wheel() {
  local pure=$1 kind=$2 wheels wheel unpacked
  MP3SUMMARY_PURE=$pure cmake --build "$work/build" --target python_wheel -j"$(nproc)" > "$work/$kind.log"
  wheels=("$work/build/dist"/mp3summary-*.whl)
  [ "${#wheels[@]}" -eq 1 ] && [ -f "${wheels[0]}" ] || { echo "not one wheel: ${wheels[*]}"; exit 1; }
  wheel="${wheels[0]}"
  echo "== $kind: $(basename "$wheel")" >&2
  case "$(basename "$wheel")" in
    "mp3summary-$version-"*) ;;
    *) echo "the wheel's version is not the project's $version"; exit 1 ;;
  esac
  # Built again from the same build: the same bytes.
  local sum_before
  sum_before="$(sha256sum < "$wheel")"
  MP3SUMMARY_PURE=$pure cmake --build "$work/build" --target python_wheel > /dev/null
  [ "$(sha256sum < "$wheel")" = "$sum_before" ] || { echo "the $kind wheel differs when built again"; exit 1; }
  mkdir -p "$work/wheels/$kind"
  cp "$wheel" "$work/wheels/$kind/"
  wheel="$work/wheels/$kind/$(basename "$wheel")"

  # Both libraries inside the package, under their sonames; libmp3summary's only search path
  # is its own folder, the tool's the package's, and no path of the build is left in them.
  unpacked="$work/unpacked-$kind"
  "$python" -m zipfile -e "$wheel" "$unpacked"
  for file in libmp3summary.so.1 libmp3reader.so.1 bin/mp3summary; do
    [ -f "$unpacked/mp3summary/$file" ] && [ ! -L "$unpacked/mp3summary/$file" ] ||
      { echo "the wheel has no mp3summary/$file"; exit 1; }
    ! grep -qF "$work/build" "$unpacked/mp3summary/$file" ||
      { echo "mp3summary/$file names the build tree"; exit 1; }
  done
  readelf -d "$unpacked/mp3summary/libmp3summary.so.1" | tee "$work/dynamic.txt" | grep -E 'RUNPATH|RPATH|NEEDED.*mp3' >&2
  grep -q 'NEEDED.*\[libmp3reader.so.1\]' "$work/dynamic.txt"
  grep -qE '(RUNPATH|RPATH).*\[\$ORIGIN\]' "$work/dynamic.txt" || { echo "libmp3summary does not look beside itself"; exit 1; }
  readelf -d "$unpacked/mp3summary/bin/mp3summary" | grep -qE '(RUNPATH|RPATH).*\[\$ORIGIN/\.\.\]' ||
    { echo "the tool does not look in the package"; exit 1; }
  local info=("$unpacked"/mp3summary-*.dist-info)
  grep -q '^Root-Is-Purelib: false' "$info/WHEEL"
  cmp "$info/LICENSE" "$source_dir/LICENSE" || { echo "the wheel's LICENSE is not the project's"; exit 1; }
  grep -q '^License: MIT' "$info/METADATA"
  grep -q '^Provides-Extra: dask' "$info/METADATA"
  grep -qx 'mp3summary = mp3summary._tool:main' "$info/entry_points.txt"
  grep -qx 'mp3summary-index = mp3summary.index_dask:main' "$info/entry_points.txt"
  echo "$wheel"
}

compiled="$(build_wheel 0 compiled)"
case "$(basename "$compiled")" in
  *-cp38-abi3-"$platform".whl)
    "$python" -m zipfile -l "$compiled" | grep -qE '^mp3summary/_native\.abi3\.so ' ||
      { echo "a cp38-abi3 wheel without mp3summary/_native.abi3.so"; exit 1; } ;;
  *-py3-none-"$platform".whl)
    # A machine without Python's headers builds no compiled part: CI has them.
    [ "${CI:-}" != true ] || { echo "CI built no compiled part (python3-dev)"; exit 1; }
    echo "no compiled part was built (python3-dev): the wheel is the all-Python one" ;;
  *) echo "the wheel is not tagged cp38-abi3-$platform"; exit 1 ;;
esac
pure="$(build_wheel 1 pure)"
case "$(basename "$pure")" in
  *-py3-none-"$platform".whl) ;;
  *) echo "the MP3SUMMARY_PURE=1 wheel is not tagged py3-none-$platform"; exit 1 ;;
esac
! "$python" -m zipfile -l "$pure" | grep -qE '^mp3summary/_native[^ ]*\.so ' ||
  { echo "the all-Python wheel holds the compiled part"; exit 1; }

# Every Python 3.8 or later on the machine: Debian's, and each of pyenv's.
pythons=("$python")
if command -v pyenv > /dev/null; then
  root="$(pyenv root)"
  while read -r name; do
    candidate="$root/versions/$name/bin/python3"
    [ -x "$candidate" ] && "$candidate" -c 'import sys; sys.exit(sys.version_info < (3, 8))' 2>/dev/null &&
      pythons+=("$candidate")
  done < <(pyenv versions --bare --skip-aliases 2>/dev/null || pyenv versions --bare)
fi

# A file that is only an ID3v1 trailer.
sample="$work/trailer.mp3"
"$python" -c 'import sys; open(sys.argv[1], "wb").write(b"TAG" + b"Wheel Title".ljust(30, b"\0") + bytes(94) + b"\xff")' "$sample"

for interpreter in "${pythons[@]}"; do
  label="$("$interpreter" -c 'import sys; print("%d.%d.%d" % sys.version_info[:3])')"
  venv="$work/venv-$label"
  "$interpreter" -m venv "$venv"
  for wheel in "$compiled" "$pure"; do
    echo "== Python $label ($interpreter): $(basename "$wheel")"
    "$venv/bin/python" -m pip install --quiet --force-reinstall --no-index --no-cache-dir \
      --disable-pip-version-check "$wheel"
    compiled_inside=0
    "$python" -m zipfile -l "$wheel" | grep -qE '^mp3summary/_native[^ ]*\.so ' && compiled_inside=1
    # From outside the tree, with an empty environment: the module, the libraries it loads
    # and its compiled part are the wheel's.
    (cd "$work" && env -i PATH=/usr/bin:/bin "$venv/bin/python" -c '
import os, sys, mp3summary
from mp3summary import _extension
result = mp3summary.read(sys.argv[1])
package = os.path.dirname(mp3summary.__file__)
loaded = sorted({line.split()[-1] for line in open("/proc/self/maps") if "/libmp3" in line})
native = _extension.module()
print("imported", mp3summary.__file__, "with", [os.path.basename(name) for name in loaded],
      "and", native.__file__ if native else "no compiled part")
assert package.startswith(sys.prefix + "/"), package
assert result["tags"].get("title") == "Wheel Title" and result["file"] == sys.argv[1], result
assert [r["file"] for r in mp3summary.iter_read([sys.argv[1]] * 3)] == [sys.argv[1]] * 3
assert mp3summary.Reader().library_path == os.path.join(package, "libmp3summary.so.1")
assert loaded == [os.path.join(package, name) for name in ("libmp3reader.so.1", "libmp3summary.so.1")], loaded
assert (native is not None) == (sys.argv[2] == "1"), native
if native is not None:
    assert os.path.dirname(native.__file__) == package, native.__file__
' "$sample" "$compiled_inside")
    env -i PATH=/usr/bin:/bin "$venv/bin/mp3summary" "$sample" | tee "$work/tool.txt"
    grep -q "Title: *Wheel Title" "$work/tool.txt"
    env -i PATH=/usr/bin:/bin "$venv/bin/mp3summary-index" --help > /dev/null
  done
done
echo "Python wheel checks passed on ${#pythons[@]} interpreters"
