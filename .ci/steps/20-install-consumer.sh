#!/usr/bin/env bash
# Installs into a temporary prefix, then builds and runs a tiny consumer against it,
# once through find_package and once through pkg-config, and runs the installed tool.
set -euo pipefail
source_dir="$(pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake -S "$source_dir" -B "$work/build" -DMP3READER_BUILD_TESTS=OFF -DMP3READER_BUILD_EXAMPLES=OFF
cmake --build "$work/build" -j"$(nproc)"
cmake --install "$work/build" --prefix "$prefix"

for installed in include/mp3reader.h include/mp3summary.h include/mp3summary.hpp share/man/man1/mp3summary.1 bin/mp3summary; do
  [ -e "$prefix/$installed" ] || { echo "missing from the prefix: $installed"; exit 1; }
done
libdir="$(dirname "$(find "$prefix" -name 'libmp3reader.so' | head -n 1)")"
[ -L "$libdir/libmp3reader.so" ] && [ -L "$libdir/libmp3reader.so.1" ] || { echo "soname links missing"; exit 1; }

mkdir -p "$work/consumer"
# The consumer writes a file with an ID3v1 trailer and reads its title through the library.
cat > "$work/consumer/consumer.c" <<'SOURCE'
#include <mp3reader.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int32_t fileRead(DocStream *s, void *out, uint64_t n) {
    return (int32_t)fread(out, 1, (size_t)n, (FILE *)s->hostReserved0[0]);
}
static int32_t fileSeek(DocStream *s, int64_t offset, int32_t origin) {
    return fseek((FILE *)s->hostReserved0[0], (long)offset, origin == 2 ? SEEK_END : SEEK_SET) == 0;
}
static void *memAllocate(void *c, int64_t n) { (void)c; return malloc(n > 0 ? (size_t)n : 1); }
static void memFree(void *c, void *b) { (void)c; free(b); }
static void *memArray(void *c, int64_t n, int64_t s) { (void)c; return calloc(n > 0 ? (size_t)n : 1, s > 0 ? (size_t)s : 1); }
static void *memResize(void *c, void *b, int64_t n) { (void)c; return realloc(b, n > 0 ? (size_t)n : 1); }

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    unsigned char trailer[128] = "TAG";
    memcpy(trailer + 3, "Installed Title", 15);
    FILE *file = fopen(argv[1], "w+b");
    if (file == NULL || fwrite(trailer, 1, sizeof trailer, file) != sizeof trailer) return 1;

    ReaderInterface table = {0};
    mp3GetReaderInterface(&table);
    HostServices services = {0};
    services.allocate = memAllocate;
    services.free = memFree;
    services.allocateArray = memArray;
    services.resize = memResize;
    DocStream stream = {0};
    stream.hostReserved0[0] = file;
    stream.read = fileRead;
    stream.seek = fileSeek;
    rewind(file);

    int32_t status = 0;
    ReaderContext *context = table.allocateContext(0, 0, &status, &services, 0);
    if (context == NULL) return 1;
    table.initDoc(context, NULL, NULL, &stream);
    SummaryInfo summary = {0};
    table.getSummaryInfo(context, &summary, 0);
    const int ok = summary.title != NULL && strcmp(summary.title, "Installed Title") == 0;
    printf("consumer read title: %s\n", summary.title != NULL ? summary.title : "(none)");
    table.getSummaryInfo(context, NULL, 1);
    table.freeContext(context);
    fclose(file);
    return ok ? 0 : 1;
}
SOURCE
cat > "$work/consumer/CMakeLists.txt" <<'SOURCE'
cmake_minimum_required(VERSION 3.25)
project(mp3reader_consumer LANGUAGES C)
find_package(mp3reader 1 REQUIRED)
add_executable(consumer consumer.c)
target_link_libraries(consumer PRIVATE mp3reader::mp3reader)
SOURCE

echo "== consumer through find_package"
cmake -S "$work/consumer" -B "$work/consumer-build" -DCMAKE_PREFIX_PATH="$prefix"
cmake --build "$work/consumer-build"
LD_LIBRARY_PATH="$libdir" "$work/consumer-build/consumer" "$work/cmake.mp3"

echo "== consumer through pkg-config"
export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046
cc -Wall -Wextra -o "$work/consumer-pc" "$work/consumer/consumer.c" $(pkg-config --cflags --libs mp3reader)
LD_LIBRARY_PATH="$libdir" "$work/consumer-pc" "$work/pkgconfig.mp3"

echo "== libmp3summary through find_package and pkg-config"
cat > "$work/consumer/summary.c" <<'SOURCE'
#include <mp3summary.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    Mp3sResult *result = mp3sReadPath(argv[1], NULL);
    const char *title = mp3sTag(result, "title");
    printf("summary consumer read title: %s\n", title != NULL ? title : "(none)");
    const int ok = title != NULL && strcmp(title, "Installed Title") == 0;
    mp3sFree(result);
    return ok ? 0 : 1;
}
SOURCE
cat > "$work/consumer/CMakeLists.txt" <<'SOURCE'
cmake_minimum_required(VERSION 3.25)
project(mp3summary_consumer LANGUAGES C)
find_package(mp3reader 1 REQUIRED)
add_executable(summary summary.c)
target_link_libraries(summary PRIVATE mp3reader::mp3summary)
SOURCE
cmake -S "$work/consumer" -B "$work/summary-build" -DCMAKE_PREFIX_PATH="$prefix"
cmake --build "$work/summary-build"
LD_LIBRARY_PATH="$libdir" "$work/summary-build/summary" "$work/cmake.mp3"
# shellcheck disable=SC2046
cc -Wall -Wextra -o "$work/summary-pc" "$work/consumer/summary.c" $(pkg-config --cflags --libs mp3summary)
LD_LIBRARY_PATH="$libdir" "$work/summary-pc" "$work/cmake.mp3"

echo "== installed mp3summary, without LD_LIBRARY_PATH"
env -u LD_LIBRARY_PATH "$prefix/bin/mp3summary" --version
env -u LD_LIBRARY_PATH "$prefix/bin/mp3summary" "$work/cmake.mp3" | tee "$work/summary.txt"
grep -q "Title: *Installed Title" "$work/summary.txt"
echo "install and consumer checks passed"
