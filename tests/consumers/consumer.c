/* consumer.c -- a host outside the project: writes a file with an ID3v1 trailer,
 * reads its title back through the reader table, and exits 0 when it matches.
 * The three consumer projects beside this file build it each their own way. */
#include <mp3reader.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef MP3READER_BUILDING
#error "MP3READER_BUILDING is the library's own definition and must not reach a consumer"
#endif

/* Writes a 128-byte ID3v1 trailer to the path given, then reads its title back through callbacks
   the host supplies. The stream callbacks find their FILE in hostReserved0[0], so that slot must
   be set before initDoc, which gets the stream. A context is allocated, bound to the stream, asked
   for a summary, told to release it, then freed. The exit code is 0 on a match, 1 on a failure and
   2 on wrong usage. */
static const char kTitle[] = "Installed Title";

static int32_t fileRead(DocStream *stream, void *out, uint64_t count) {
    return (int32_t)fread(out, 1, (size_t)count, (FILE *)stream->hostReserved0[0]);
}
static int32_t fileSeek(DocStream *stream, int64_t offset, int32_t origin) {
    FILE *file = (FILE *)stream->hostReserved0[0];
    /* Origin 2 seeks from the end, any other value from the start. The result is 1 on success and
       0 on failure, the reverse of what fseek returns. */
    return fseek(file, (long)offset, origin == 2 ? SEEK_END : SEEK_SET) == 0;
}
static void *memAllocate(void *context, int64_t size) {
    (void)context;
    /* malloc(0) may return NULL, which would look like a failed allocation, so a size of zero or
       less asks for one byte. */
    return malloc(size > 0 ? (size_t)size : 1);
}
static void memFree(void *context, void *block) {
    (void)context;
    free(block);
}
static void *memArray(void *context, int64_t count, int64_t size) {
    (void)context;
    return calloc(count > 0 ? (size_t)count : 1, size > 0 ? (size_t)size : 1);
}
static void *memResize(void *context, void *block, int64_t size) {
    (void)context;
    return realloc(block, size > 0 ? (size_t)size : 1);
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE-TO-WRITE\n", argv[0]);
        return 2;
    }
    unsigned char trailer[128] = "TAG";
    /* Copies 15 characters without the terminator. The zeros already in the array pad the rest of
       the title field. */
    memcpy(trailer + 3, kTitle, sizeof kTitle - 1);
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
    /* C requires a repositioning call between writing and reading on an update stream, and the
       reading starts from offset 0. */
    rewind(file);

    int32_t status = 0;
    ReaderContext *context = table.allocateContext(0, 0, &status, &services, 0);
    if (context == NULL) return 1;
    table.initDoc(context, NULL, NULL, &stream);
    SummaryInfo summary = {0};
    table.getSummaryInfo(context, &summary, 0);
    const int ok = summary.title != NULL && strcmp(summary.title, kTitle) == 0;
    printf("consumer read title: %s\n", summary.title != NULL ? summary.title : "(none)");
    /* A null destination with 1 releases the summary's blocks, so the title has to be compared and
       printed before this call. */
    table.getSummaryInfo(context, NULL, 1);
    table.freeContext(context);
    fclose(file);
    return ok ? 0 : 1;
}
