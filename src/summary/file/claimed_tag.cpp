// claimed_tag.cpp -- the size an ID3v2 header at the start of a file claims for its tag.
#include <unistd.h>

#include "id3/tag_header.hpp"
#include "mp3summary.h"

extern "C" MP3SUMMARY_API uint64_t mp3sClaimedTagBytes(int fd) {
    unsigned char bytes[mp3::kTagHeaderSize];
    if (fd < 0 || ::pread(fd, bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return 0;
    // The same reading of the header as the one the read itself makes.
    mp3::TagHeader header;
    return mp3::readTagHeader(mp3::ByteView(bytes, sizeof bytes), header) ? header.tagSize : 0;
}
