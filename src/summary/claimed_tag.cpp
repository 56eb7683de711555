// claimed_tag.cpp -- the size an ID3v2 header at the start of a file claims for its tag.
#include <unistd.h>

#include "mp3reader.h"
#include "mp3summary.h"

extern "C" MP3SUMMARY_API uint64_t mp3sClaimedTagBytes(int fd) {
    unsigned char header[10];
    if (fd < 0 || ::pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return 0;
    if (header[0] != 'I' || header[1] != 'D' || header[2] != '3') return 0;
    // Seven bits of each size byte: a caller budgeting by this figure counts no more than
    // a well-formed header could claim.
    return mp3SynchsafeInt(header[6] & 0x7F, header[7] & 0x7F, header[8] & 0x7F, header[9] & 0x7F);
}
