// host_calls.cpp -- every call into HostServices and DocStream goes through here.
#include "reader/host_calls.hpp"

namespace mp3 {

// Forwards memory and stream requests to the function slots that the host supplies. The memory
// calls pass the address of the memoryContext field, not its value, so the host dereferences once
// to reach its own object.
int64_t guardedProduct(int64_t count, int64_t elementSize) {
    if (count < 0 || elementSize < 0) return kRefusedSize;
    // Dividing keeps the test itself from overflowing: for an elementSize of 16 the largest count
    // accepted is 134217727. The zero check guards the division.
    if (elementSize != 0 && count > INT32_MAX / elementSize) return kRefusedSize;
    return count * elementSize;
}

void *hostAllocate(HostServices *services, int64_t size) {
    return services->allocate(&services->memoryContext, size);
}

void *hostAllocateArray(HostServices *services, int64_t count, int64_t elementSize) {
    return services->allocateArray(&services->memoryContext, count, elementSize);
}

void *hostResize(HostServices *services, void *block, int64_t size) {
    return services->resize(&services->memoryContext, block, size);
}

void hostFree(HostServices *services, void *block) {
    services->free(&services->memoryContext, block);
}

int32_t streamRead(ReaderContext *context, void *destination, uint64_t count) {
    return context->stream->read(context->stream, destination, count);
}

bool streamSeek(ReaderContext *context, int64_t offset, int32_t origin) {
    return context->stream->seek(context->stream, offset, origin) != 0;
}

}  // namespace mp3
