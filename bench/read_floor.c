/* read_floor.c -- the least a summary of these files must read, as a timing floor: for each
 * file of the folders given, the ID3v2 header, the whole tag it announces with the 4 KiB
 * after it (where the audio's first frame is), and the last 128 bytes, each with one pread,
 * on one thread. Prints the files read and a checksum. */
#define _DEFAULT_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mp3reader.h"

enum { kHeaderBytes = 10, kTrailerBytes = 128, kAudioStartBytes = 4096 };

static unsigned char *buffer;
static size_t bufferSize;

static int readAt(int fd, unsigned char *out, size_t count, off_t offset) {
    return pread(fd, out, count, offset) == (ssize_t)count;
}

/* Returns the checksum of what it read, and sets *ok to 0 when a read failed. */
static uint64_t readTagBytes(const char *path, int *ok) {
    unsigned char header[kHeaderBytes];
    unsigned char trailer[kTrailerBytes];
    struct stat info;
    uint64_t sum = 0;
    const int fd = open(path, O_RDONLY);
    *ok = fd >= 0 && fstat(fd, &info) == 0 && readAt(fd, header, kHeaderBytes, 0);
    if (*ok && memcmp(header, "ID3", 3) == 0) {
        const size_t tagSize = mp3SynchsafeInt(header[6], header[7], header[8], header[9]);
        /* The tag and the start of the audio after it, as far as the file goes. */
        size_t wanted = tagSize + kAudioStartBytes;
        if ((off_t)(kHeaderBytes + wanted) > info.st_size) {
            wanted = info.st_size > kHeaderBytes + (off_t)tagSize ? (size_t)(info.st_size - kHeaderBytes) : tagSize;
        }
        if (wanted > bufferSize) {
            free(buffer);
            buffer = malloc(wanted);
            bufferSize = buffer != NULL ? wanted : 0;
        }
        *ok = buffer != NULL && readAt(fd, buffer, wanted, kHeaderBytes);
        if (*ok && tagSize > 0) sum += buffer[0] + buffer[tagSize - 1];
    }
    if (*ok && info.st_size >= kTrailerBytes) {
        *ok = readAt(fd, trailer, kTrailerBytes, info.st_size - kTrailerBytes);
        sum += trailer[0];
    }
    if (fd >= 0) close(fd);
    return sum + header[3];
}

int main(int argc, char **argv) {
    uint64_t sum = 0;
    long files = 0;
    int failed = 0;
    char path[4096];
    if (argc < 2) {
        fprintf(stderr, "usage: %s FOLDER...\n", argv[0]);
        return 2;
    }
    for (int arg = 1; arg < argc; ++arg) {
        DIR *folder = opendir(argv[arg]);
        const struct dirent *entry;
        if (folder == NULL) {
            perror(argv[arg]);
            return 1;
        }
        while ((entry = readdir(folder)) != NULL) {
            int ok;
            if (entry->d_name[0] == '.') continue;
            snprintf(path, sizeof path, "%s/%s", argv[arg], entry->d_name);
            sum += readTagBytes(path, &ok);
            failed |= !ok;
            ++files;
        }
        closedir(folder);
    }
    printf("%ld files, checksum %llu\n", files, (unsigned long long)sum);
    return failed;
}
