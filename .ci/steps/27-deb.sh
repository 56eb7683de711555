#!/usr/bin/env bash
# The Debian package: made by cpack from a Release build for /usr, its contents listed, then
# installed with dpkg inside a throw-away root (a private mount namespace with overlays on
# /usr, /etc and /var in a tmpfs), used there by the tool and by Debian's python3, and removed.
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir="$(pwd)"
python=/usr/bin/python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake -S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DMP3READER_BUILD_TESTS=OFF -DMP3READER_BUILD_EXAMPLES=OFF
cmake --build "$work/build" -j"$(nproc)"
(cd "$work/build" && cpack -G DEB)
deb="$(ls "$work/build"/mp3reader_*.deb)"
package="$(dpkg-deb -f "$deb" Package)"

echo "== $(basename "$deb")"
dpkg-deb -f "$deb" Package Version Architecture Depends
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in python3 libc6 libuchardet0; do
  grep -qE "(^|, )$needed( |,|$)" <<< "$depends" || { echo "Depends has no $needed: $depends"; exit 1; }
done
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' > "$work/contents.txt"
module_dir="/usr/lib/python3/dist-packages/mp3summary"
for path in /usr/bin/mp3summary "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/libmp3reader.so.1" \
    "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/libmp3summary.so.1" \
    /usr/include/mp3reader.h /usr/include/mp3summary.h /usr/include/mp3summary.hpp \
    "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/pkgconfig/mp3summary.pc" \
    "$module_dir/__init__.py" "$module_dir/libmp3summary.so.1" /usr/share/man/man1/mp3summary.1 \
    /usr/share/mp3summary/mp3summary.schema.json /usr/share/bash-completion/completions/mp3summary \
    /usr/bin/mp3summary-index "$module_dir/index_dask.py" /usr/share/doc/mp3reader/copyright; do
  grep -qxF "$path" "$work/contents.txt" || { echo "not in the package: $path"; exit 1; }
done
# The copyright file in Debian's machine-readable form, with the project's licence.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/mp3reader/copyright > "$work/copyright"
head -n 1 "$work/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'
grep -q '^License: Expat' "$work/copyright"
grep -qF "$(sed -n 5p LICENSE)" "$work/copyright" || { echo "the copyright file does not hold the LICENSE"; exit 1; }
echo "the package holds the tool, the indexer, both libraries, the headers, the .pc, the man page, schema and completion, the Python module and the copyright"
if [ "$(id -u)" -ne 0 ] || ! unshare --mount --propagation private true 2>/dev/null; then
  echo "no private mount namespace here (needs root and unshare): the package is checked by its contents only"
  exit 0
fi

# A file that is only an ID3v1 trailer.
sample="$work/trailer.mp3"
"$python" -c 'import sys; open(sys.argv[1], "wb").write(b"TAG" + b"Packaged Title".ljust(30, b"\0") + bytes(94) + b"\xff")' "$sample"
installed_before="$(dpkg-query -W -f '${Status}' "$package" 2>/dev/null || true)"
tool_before="$(ls /usr/bin/mp3summary 2>/dev/null || true)"

echo "== dpkg -i, use and dpkg -r, in a root that is thrown away"
export deb package sample python module_dir work
unshare --mount --propagation private bash -euo pipefail -c '
  # Everything dpkg, ldconfig and the man-db trigger write lands in a tmpfs that goes with
  # this namespace.
  mkdir -p "$work/layers"
  mount -t tmpfs tmpfs "$work/layers"
  for dir in /usr /etc /var; do
    layer="$work/layers/${dir#/}"
    mkdir -p "$layer/upper" "$layer/work"
    mount -t overlay overlay -o "lowerdir=$dir,upperdir=$layer/upper,workdir=$layer/work" "$dir"
  done
  dpkg -i "$deb"
  [ "$(command -v mp3summary)" = /usr/bin/mp3summary ]
  env -i PATH=/usr/bin:/bin mp3summary --version
  env -i PATH=/usr/bin:/bin mp3summary "$sample" | tee "$work/summary.txt"
  grep -q "Title: *Packaged Title" "$work/summary.txt"
  pkg-config --modversion mp3summary
  cd / && env -i PATH=/usr/bin:/bin "$python" -c "
import sys, mp3summary
result = mp3summary.read(sys.argv[1])
print(\"imported\", mp3summary.__file__, \"with\", mp3summary.Reader().library_path)
assert result[\"tags\"].get(\"title\") == \"Packaged Title\", result
assert mp3summary.__file__ == sys.argv[2] + \"/__init__.py\", mp3summary.__file__
assert mp3summary.Reader().library_path.startswith(\"/usr/lib/\"), mp3summary.Reader().library_path
" "$sample" "$module_dir"
  env -i PATH=/usr/bin:/bin mp3summary-index --help > /dev/null
  dpkg -r "$package"
  for gone in /usr/bin/mp3summary /usr/bin/mp3summary-index "$module_dir"; do
    [ ! -e "$gone" ] || { echo "dpkg -r left $gone"; ls -la "$gone"; exit 1; }
  done
  ! dpkg-query -W -f "\${Status}" "$package" 2>/dev/null | grep -q "ok installed"
  echo "removed: the tool and the module are gone"
'
[ "$(dpkg-query -W -f '${Status}' "$package" 2>/dev/null || true)" = "$installed_before" ] ||
  { echo "the throw-away root leaked: $package's state on the machine changed"; exit 1; }
[ -n "$tool_before" ] || [ ! -e /usr/bin/mp3summary ] ||
  { echo "the throw-away root leaked: /usr/bin/mp3summary is left"; exit 1; }
echo "Debian package checks passed"
