// synchsafe.cpp -- the ID3v2 four-byte size decoder.
#include "mp3reader.h"

// Bytes of 128 or more are taken whole: their top bit is ORed into the next
// more significant byte's lowest bit, so results reach 2^29 - 1.
extern "C" MP3READER_API uint32_t mp3SynchsafeInt(int32_t byte0, int32_t byte1, int32_t byte2,
                                                  int32_t byte3) {
    const uint32_t b0 = static_cast<uint32_t>(byte0) & 0xFFu;
    const uint32_t b1 = static_cast<uint32_t>(byte1) & 0xFFu;
    const uint32_t b2 = static_cast<uint32_t>(byte2) & 0xFFu;
    const uint32_t b3 = static_cast<uint32_t>(byte3) & 0xFFu;
    return (b0 << 21) | (b1 << 14) | (b2 << 7) | b3;
}
