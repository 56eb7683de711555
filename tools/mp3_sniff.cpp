// mp3_sniff.cpp -- the few bytes that mark a file as MP3.
#include "mp3_sniff.hpp"

#include <unistd.h>

#include <cstring>

namespace mp3summary {

namespace {

bool readAt(int fd, int64_t offset, unsigned char *out, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// Sync bits set, and no reserved value in version, layer, bit rate or sample rate.
bool isMpegFrameHeader(const unsigned char *header) {
    if (header[0] != 0xFF || (header[1] & 0xE0) != 0xE0) return false;
    const int version = (header[1] >> 3) & 0x03;
    const int layer = (header[1] >> 1) & 0x03;
    const int bitRate = header[2] >> 4;
    const int sampleRate = (header[2] >> 2) & 0x03;
    return version != 1 && layer != 0 && bitRate != 0x0F && sampleRate != 0x03;
}

}  // namespace

bool looksLikeMp3(int fd, int64_t size) {
    unsigned char start[4] = {};
    if (size >= 4 && readAt(fd, 0, start, sizeof start)) {
        if (std::memcmp(start, "ID3", 3) == 0 || isMpegFrameHeader(start)) return true;
    }
    unsigned char trailer[3] = {};
    return size >= 128 && readAt(fd, size - 128, trailer, sizeof trailer) &&
           std::memcmp(trailer, "TAG", 3) == 0;
}

}  // namespace mp3summary
