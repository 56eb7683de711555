// host_memory.cpp -- HostServices slots over malloc, calloc, realloc and free.
#include "host_memory.hpp"

#include <cstdint>
#include <cstdlib>

namespace mp3summary {

namespace {

void *allocateBlock(void *, int64_t size) {
    if (size < 0) return nullptr;
    // malloc(0) may return null, which the reader would take for a failure.
    return std::malloc(size > 0 ? static_cast<size_t>(size) : 1);
}

void freeBlock(void *, void *block) { std::free(block); }

void *allocateZeroedArray(void *, int64_t count, int64_t size) {
    if (count < 0 || size < 0) return nullptr;
    if (count == 0 || size == 0) return std::calloc(1, 1);
    if (static_cast<uint64_t>(count) > SIZE_MAX / static_cast<uint64_t>(size)) return nullptr;
    return std::calloc(static_cast<size_t>(count), static_cast<size_t>(size));
}

void *resizeBlock(void *, void *block, int64_t size) {
    if (size < 0) return nullptr;
    // realloc(block, 0) may free the block; keep it valid and hand back a small one.
    return std::realloc(block, size > 0 ? static_cast<size_t>(size) : 1);
}

}  // namespace

HostServices cAllocatorServices() {
    HostServices services{};
    services.allocate = allocateBlock;
    services.free = freeBlock;
    services.allocateArray = allocateZeroedArray;
    services.resize = resizeBlock;
    return services;
}

}  // namespace mp3summary
