#!/usr/bin/env bash
# Installs into a temporary prefix, then builds and runs the consumer projects of tests/consumers:
# through find_package and pkg-config against the prefix (libmp3reader and libmp3summary), and
# through add_subdirectory over the source tree as a nested project (the reader alone, then with
# libmp3summary, installing nothing unless asked); last, runs the installed tool.
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir="$(pwd)"
consumers="$source_dir/tests/consumers"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake -S "$source_dir" -B "$work/build" -DMP3READER_BUILD_TESTS=OFF -DMP3READER_BUILD_EXAMPLES=OFF
cmake --build "$work/build" -j"$(nproc)"
cmake --install "$work/build" --prefix "$prefix"

grep -qx 'CMAKE_BUILD_TYPE:STRING=RelWithDebInfo' "$work/build/CMakeCache.txt" \
  || { echo "a top-level build without a build type is not RelWithDebInfo"; exit 1; }
for installed in include/mp3reader.h include/mp3summary.h include/mp3summary.hpp share/man/man1/mp3summary.1 bin/mp3summary \
    share/mp3summary/mp3summary.schema.json share/bash-completion/completions/mp3summary; do
  [ -e "$prefix/$installed" ] || { echo "missing from the prefix: $installed"; exit 1; }
done
libdir="$(dirname "$(find "$prefix" -name 'libmp3reader.so' | head -n 1)")"
[ -L "$libdir/libmp3reader.so" ] && [ -L "$libdir/libmp3reader.so.1" ] || { echo "soname links missing"; exit 1; }

# consumer writes the file that summary_consumer and the tool then read.
echo "== consumers through find_package"
cmake -S "$consumers/find_package" -B "$work/find-package" -DCMAKE_PREFIX_PATH="$prefix"
cmake --build "$work/find-package"
LD_LIBRARY_PATH="$libdir" "$work/find-package/consumer" "$work/cmake.mp3"
LD_LIBRARY_PATH="$libdir" "$work/find-package/summary_consumer" "$work/cmake.mp3"

echo "== consumers through pkg-config"
mkdir -p "$work/pkg-config"
PKG_CONFIG_PATH="$libdir/pkgconfig" make -C "$consumers/pkg_config" BUILD="$work/pkg-config"
LD_LIBRARY_PATH="$libdir" "$work/pkg-config/consumer" "$work/pkgconfig.mp3"
LD_LIBRARY_PATH="$libdir" "$work/pkg-config/summary_consumer" "$work/pkgconfig.mp3"

echo "== consumer through add_subdirectory, the reader nested with its defaults"
cmake -S "$consumers/add_subdirectory" -B "$work/add-subdirectory" \
  -DMP3READER_SOURCE_DIR="$source_dir"
cmake --build "$work/add-subdirectory" -j"$(nproc)"
"$work/add-subdirectory/consumer" "$work/nested.mp3"
# Nested, the reader adds nothing to its parent's install.
cmake --install "$work/add-subdirectory" --prefix "$work/nested-prefix"
if [ -d "$work/nested-prefix" ] && [ -n "$(find "$work/nested-prefix" -not -type d)" ]; then
  echo "the nested reader installed files of its own:"; find "$work/nested-prefix" -not -type d; exit 1
fi

echo "== consumer through add_subdirectory, libmp3summary nested too"
cmake -S "$consumers/add_subdirectory" -B "$work/add-subdirectory-summary" \
  -DMP3READER_SOURCE_DIR="$source_dir" -DCONSUMER_USES_SUMMARY=ON
cmake --build "$work/add-subdirectory-summary" -j"$(nproc)"
"$work/add-subdirectory-summary/consumer" "$work/nested-summary.mp3"
"$work/add-subdirectory-summary/summary_consumer" "$work/nested-summary.mp3"
# A parent that ships the reader's files says so.
cmake -S "$consumers/add_subdirectory" -B "$work/add-subdirectory-install" \
  -DMP3READER_SOURCE_DIR="$source_dir" -DMP3READER_INSTALL=ON
cmake --build "$work/add-subdirectory-install" -j"$(nproc)"
cmake --install "$work/add-subdirectory-install" --prefix "$work/nested-install-prefix"
[ -e "$work/nested-install-prefix/include/mp3reader.h" ] \
  || { echo "MP3READER_INSTALL=ON in a parent installed no header"; exit 1; }

echo "== installed mp3summary, without LD_LIBRARY_PATH"
env -u LD_LIBRARY_PATH "$prefix/bin/mp3summary" --version
env -u LD_LIBRARY_PATH "$prefix/bin/mp3summary" "$work/cmake.mp3" | tee "$work/summary.txt"
grep -q "Title: *Installed Title" "$work/summary.txt"
echo "install and consumer checks passed"
