// synchsafe.cpp -- the ID3v2 four-byte size decoder, exported.
#include "id3/synchsafe.hpp"

#include "mp3reader.h"

// Offers the tag header's size decoding with C linkage: 0, 0, 2, 1 gives 257.
extern "C" MP3READER_API uint32_t mp3SynchsafeInt(int32_t byte0, int32_t byte1, int32_t byte2,
                                                  int32_t byte3) {
    // Only each argument's low byte counts, so -1 acts as 255.
    return mp3::synchsafeValue(static_cast<uint32_t>(byte0), static_cast<uint32_t>(byte1),
                               static_cast<uint32_t>(byte2), static_cast<uint32_t>(byte3));
}
