// host_calls.hpp -- the one place that calls the host's memory and stream slots.
#pragma once

#include <cstdint>

#include "mp3reader.h"

namespace mp3 {

// Sizes travel to the host as 64-bit values computed in 32-bit signed
// arithmetic; a size that does not fit becomes this, which the host refuses.
constexpr int64_t kRefusedSize = INT32_MIN;

// count * elementSize, or kRefusedSize when the product leaves int32_t.
int64_t guardedProduct(int64_t count, int64_t elementSize);

void *hostAllocate(HostServices *services, int64_t size);
void *hostAllocateArray(HostServices *services, int64_t count, int64_t elementSize);
void *hostResize(HostServices *services, void *block, int64_t size);
void hostFree(HostServices *services, void *block);

// Returns the block through `free` and sets the caller's pointer to null.
template <typename T>
void hostRelease(HostServices *services, T *&block) {
    if (block != nullptr) {
        hostFree(services, block);
        block = nullptr;
    }
}

// A zero-filled block of `count` bytes (through allocateArray), or null.
inline uint8_t *hostBytes(ReaderContext *context, int64_t count) {
    return static_cast<uint8_t *>(hostAllocateArray(context->services, count, 1));
}

int32_t streamRead(ReaderContext *context, void *destination, uint64_t count);
bool streamSeek(ReaderContext *context, int64_t offset, int32_t origin);

constexpr int32_t kSeekFromStart = 0;
constexpr int32_t kSeekFromEnd = 2;

}  // namespace mp3
