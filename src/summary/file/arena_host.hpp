// arena_host.hpp -- the reader's HostServices over one arena per file, given back all at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mp3reader.h"

namespace mp3s_impl {

// Small blocks are bumped from 64 KiB chunks; large ones (the tag buffer, a long entry array)
// come from malloc one by one, so that growing them does not leave dead copies behind.
// Every block carries a two-byte mark before it, which tells `free` and `resize` its kind
// and, for a small block, its size. Not thread-safe: one arena serves one file at a time.
class ArenaHost {
public:
    // The arena refuses any block that would take its total above `limit` bytes.
    explicit ArenaHost(uint64_t limit);
    ~ArenaHost();
    ArenaHost(const ArenaHost &) = delete;
    ArenaHost &operator=(const ArenaHost &) = delete;

    HostServices *services() { return &services_; }
    // Gives back every block at once; the first chunk is kept for the next read.
    void reset();

    // Why a block was refused, if one was.
    bool refusedForLimit() const { return refusedForLimit_; }
    bool ranOut() const { return ranOut_; }
    uint64_t totalBytes() const { return totalBytes_; }

    // The HostServices slots; each receives the address of `memoryContext`.
    static void *allocate(void *memoryContextAddress, int64_t size);
    static void free(void *memoryContextAddress, void *block);
    static void *allocateArray(void *memoryContextAddress, int64_t count, int64_t size);
    static void *resize(void *memoryContextAddress, void *block, int64_t size);

    // The headers in front of a chunk and of a large block.
    struct Chunk;
    struct LargeBlock;

private:

    static ArenaHost *from(void *memoryContextAddress);
    void *take(uint64_t size, size_t alignment, bool zeroed);
    void *takeSmall(uint64_t size, size_t alignment, bool zeroed);
    void *takeLarge(uint64_t size, bool zeroed);
    void release(void *block);
    void *grow(void *block, uint64_t size);
    bool admit(uint64_t bytes);
    void forget(uint64_t bytes) { totalBytes_ -= bytes; }
    void freeChunks(Chunk *keep);
    void freeLargeBlocks();

    HostServices services_{};
    uint64_t limit_;
    uint64_t totalBytes_ = 0;
    bool refusedForLimit_ = false;
    bool ranOut_ = false;
    Chunk *chunks_ = nullptr;  // newest first; bumping happens in the newest
    size_t chunkUsed_ = 0;
    unsigned char *lastSmall_ = nullptr;  // the newest small block, which may grow in place
    LargeBlock *largeBlocks_ = nullptr;
};

}  // namespace mp3s_impl
