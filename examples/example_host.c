/* example_host.c -- a minimal host: prints the summary of one MP3 file. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "mp3reader.h"

/* The stream keeps its FILE in the first host slot. */
static int32_t fileRead(DocStream *stream, void *destination, uint64_t count) {
    /* With an element size of 1, fread returns a count of bytes, so a read at the end of the file
       reports the shorter number it delivered. */
    return (int32_t)fread(destination, 1, (size_t)count, (FILE *)stream->hostReserved0[0]);
}

static int32_t fileSeek(DocStream *stream, int64_t offset, int32_t origin) {
    /* fseek returns 0 on success, so the comparison turns it round: 1 for done, 0 for refused.
       Origin 2 counts from the end, any other value from the start. */
    return fseek((FILE *)stream->hostReserved0[0], (long)offset, origin == 2 ? SEEK_END : SEEK_SET) == 0;
}

static void *memAllocate(void *context, int64_t size) {
    (void)context;
    /* The extra byte gives a request for 0 bytes a real block, since malloc(0) may return NULL and
       look like a failure. A negative size would become huge as size_t, so it is refused first. */
    return size < 0 ? NULL : malloc((size_t)size + 1);
}

static void memFree(void *context, void *block) {
    (void)context;
    free(block);
}

static void *memAllocateArray(void *context, int64_t count, int64_t size) {
    (void)context;
    /* calloc zeroes the block and checks the product for overflow. Both factors grow by one, so 4
       items of 16 bytes take 5 * 17 = 85 bytes and an empty array still gets a block. */
    return count < 0 || size < 0 ? NULL : calloc((size_t)count + 1, (size_t)size + 1);
}

static void *memResize(void *context, void *block, int64_t size) {
    (void)context;
    /* When this returns NULL the old block is untouched and still has to be freed. */
    return size < 0 ? NULL : realloc(block, (size_t)size + 1);
}

static const char *text(const char *value) { return value != NULL ? value : "(none)"; }

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE.mp3\n", argv[0]);
        return 2;
    }
    FILE *file = fopen(argv[1], "rb");
    if (file == NULL) {
        perror(argv[1]);
        return 1;
    }

    ReaderInterface table = {0};
    mp3GetReaderInterface(&table);

    HostServices services = {0};
    services.allocate = memAllocate;
    services.free = memFree;
    services.allocateArray = memAllocateArray;
    services.resize = memResize;

    DocStream stream = {0};
    stream.hostReserved0[0] = file;
    stream.read = fileRead;
    stream.seek = fileSeek;

    int32_t status = 0;
    ReaderContext *context = table.allocateContext(0, 0, &status, &services, 0);
    if (context == NULL) {
        fclose(file);
        return 1;
    }
    table.initDoc(context, NULL, NULL, &stream);

    SummaryInfo summary = {0};
    table.getSummaryInfo(context, &summary, 0);
    printf("%s\n", argv[1]);
    printf("  Title:     %s\n", text(summary.title));
    printf("  Author:    %s\n", text(summary.author));
    printf("  Comments:  %s\n", text(summary.comments));
    printf("  Code page: %u\n", summary.codePage);
    if (summary.userDefs != NULL) {
        for (int32_t index = 0; index < summary.userDefs->count; ++index) {
            const UserDefEntry *entry = &summary.userDefs->entries[index];
            /* The value is a union, so valueType must be checked before either member is read. */
            if (entry->valueType == MP3_VALUE_INTEGER) {
                printf("  %s: %llu\n", text(entry->name), (unsigned long long)entry->value.number);
            } else {
                printf("  %s: %s\n", text(entry->name), text(entry->value.string));
            }
        }
    }

    /* The printing is finished before this call and freeContext, and the file is closed last
       because the stream works through it. */
    table.getSummaryInfo(context, NULL, 1);
    table.freeContext(context);
    fclose(file);
    return 0;
}
