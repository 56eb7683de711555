// synchsafe.hpp -- the ID3v2 four-byte size decoding, written once for every reader of sizes.
#pragma once

#include <cstdint>

namespace mp3 {

// Seven bits a byte. Bytes of 128 or more are taken whole: their top bit is ORed
// into the next more significant byte's lowest bit, so results reach 2^29 - 1.
constexpr uint32_t synchsafeValue(uint32_t byte0, uint32_t byte1, uint32_t byte2, uint32_t byte3) {
    return ((byte0 & 0xFFu) << 21) | ((byte1 & 0xFFu) << 14) | ((byte2 & 0xFFu) << 7) |
           (byte3 & 0xFFu);
}

}  // namespace mp3
