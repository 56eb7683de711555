#!/usr/bin/env bash
# The Python module as installed: by cmake --install into a temporary prefix and
# imported from there; into a temporary HOME's .local, imported with only HOME set; into
# /usr/local inside a throw-away overlay, imported with nothing set; and by pip without
# build isolation or network, to a prefix and into a virtual environment.
set -euo pipefail
source_dir="$(pwd)"
python=/usr/bin/python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake -S "$source_dir" -B "$work/build" -DMP3READER_BUILD_TESTS=OFF
cmake --build "$work/build" -j"$(nproc)"
module_dir="$("$python" "$source_dir/python/install_dir.py")"
# A file that is only an ID3v1 trailer.
sample="$work/trailer.mp3"
"$python" -c 'import sys; open(sys.argv[1], "wb").write(b"TAG" + b"Installed Title".ljust(30, b"\0") + bytes(94) + b"\xff")' "$sample"

# Reads the sample and prints the library's path and the title; nothing in the environment helps.
check_import() {
  local expected_library_dir=$1
  shift
  env -u MP3SUMMARY_LIBRARY -u LD_LIBRARY_PATH "$@" "$python" -c '
import os, sys, mp3summary
result = mp3summary.read(sys.argv[1])
library = mp3summary.Reader().library_path
print("imported", mp3summary.__file__, "with", library, "title:", result["tags"].get("title"))
assert result["tags"].get("title") == "Installed Title", result
assert os.path.dirname(library) == sys.argv[2], library
' "$sample" "$expected_library_dir"
}

echo "== cmake --install into a temporary prefix"
prefix="$work/prefix"
cmake --install "$work/build" --prefix "$prefix"
package="$prefix/$module_dir/mp3summary"
[ -f "$package/__init__.py" ] || { echo "the module is not in $package"; exit 1; }
[ -L "$package/libmp3summary.so.1" ] || { echo "no library link beside the module"; exit 1; }
library="$(readlink -f "$package/libmp3summary.so.1")"
case "$library" in "$prefix"/*) ;; *) echo "the link leaves the prefix: $library"; exit 1 ;; esac
(cd "$work" && check_import "$(dirname "$library")" PYTHONPATH="$prefix/$module_dir")

echo "== cmake --install --prefix \$HOME/.local, for a HOME of its own"
# The prefix is given at install time only; the module goes to that HOME's user site-packages,
# which Debian's python3 searches with nothing but HOME set.
home="$work/home"
mkdir "$home"
HOME="$home" cmake --install "$work/build" --prefix "$home/.local" > /dev/null
user_site="$(env -i HOME="$home" "$python" -m site --user-site)"
case "$user_site" in "$home/.local/"*) ;; *) echo "the user site-packages is not under the HOME: $user_site"; exit 1 ;; esac
[ -f "$user_site/mp3summary/__init__.py" ] || { echo "the module is not in $user_site"; exit 1; }
(cd "$work" && check_import "$home/.local/lib" env -i PATH=/usr/bin:/bin HOME="$home")

echo "== cmake --install --prefix /usr/local, in an overlay that is thrown away"
# A private mount namespace with an overlay on /usr/local: the install writes only to
# $work/upper, and nothing is left on the machine afterwards.
mkdir -p "$work/upper" "$work/overlay-work"
installed_before="$(ls -d "/usr/local/$module_dir/mp3summary" 2>/dev/null || true)"
if [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  export -f check_import
  export python sample work
  unshare --mount --propagation private bash -euo pipefail -c '
    mount -t overlay overlay -o "lowerdir=/usr/local,upperdir=$work/upper,workdir=$work/overlay-work" /usr/local
    cmake --install "$work/build" --prefix /usr/local > /dev/null
    cd / && check_import /usr/local/lib env -i PATH=/usr/bin:/bin
  '
  echo "the install wrote, into the overlay only:"
  (cd "$work/upper" && find . -path "*mp3summary*" \( -type f -o -type l \) | sed "s|^\.|  /usr/local|" | sort)
  [ -n "$installed_before" ] || [ ! -e "/usr/local/$module_dir/mp3summary" ] ||
    { echo "the overlay leaked: /usr/local/$module_dir/mp3summary is left"; exit 1; }
else
  echo "no private mount namespace here (needs root and unshare): the /usr/local case is checked by layout only"
  DESTDIR="$work/stage" cmake --install "$work/build" --prefix /usr/local > /dev/null
  [ -f "$work/stage$("$python" "$source_dir/python/install_dir.py" /usr/local)/mp3summary/__init__.py" ]
fi

echo "== pip install --no-build-isolation"
cp -r "$source_dir/python" "$work/python-source"
rm -rf "$work/python-source/build" "$work/python-source"/*.egg-info
"$python" -m pip install --quiet --root-user-action=ignore --no-build-isolation --no-deps --no-index \
  --prefix "$work/pip" "$work/python-source"
pip_dir="$(dirname "$(find "$work/pip" -name __init__.py -path '*mp3summary*' | head -n 1)")"
[ -n "$pip_dir" ] || { echo "pip installed no module"; exit 1; }
[ ! -e "$pip_dir/libmp3summary.so.1" ]
(cd "$work" && check_import "$(dirname "$library")" PYTHONPATH="$(dirname "$pip_dir")" \
  MP3SUMMARY_LIBRARY="$library")
echo "== pip install --no-build-isolation into a virtual environment"
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --quiet --no-build-isolation --no-index "$work/python-source"
(cd "$work" && python="$work/venv/bin/python" check_import "$(dirname "$library")" \
  MP3SUMMARY_LIBRARY="$library")
echo "Python install checks passed"
