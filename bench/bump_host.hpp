// bump_host.hpp -- a HostServices whose blocks are bumped from a per-document arena and
// all go back at once when the document is done, as hosts that care about speed do it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mp3reader.h"

namespace mp3bench {

class BumpHost {
public:
    BumpHost() {
        std::memset(&services_, 0, sizeof(services_));
        services_.allocate = &allocate;
        services_.free = &release;
        services_.allocateArray = &allocateArray;
        services_.resize = &resize;
    }
    ~BumpHost() {
        for (Chunk &chunk : chunks_) std::free(chunk.bytes);
    }
    BumpHost(const BumpHost &) = delete;
    BumpHost &operator=(const BumpHost &) = delete;

    HostServices *services() { return &services_; }

    // Every block of the document goes back at once; the chunks stay for the next one.
    void documentDone() {
        current_ = 0;
        used_ = 0;
    }

private:
    // Each block is preceded by its size, so resize knows what to copy.
    static constexpr size_t kHeader = 16;
    static constexpr size_t kChunkSize = 256 * 1024;

    struct Chunk {
        uint8_t *bytes;
        size_t size;
    };

    static BumpHost *from(void *memoryContextAddress) {
        // The reader passes the address of services_.memoryContext; services_ is the first member.
        return reinterpret_cast<BumpHost *>(static_cast<char *>(memoryContextAddress) -
                                             offsetof(HostServices, memoryContext));
    }
    static size_t &sizeOf(void *block) {
        return *reinterpret_cast<size_t *>(static_cast<uint8_t *>(block) - kHeader);
    }

    void *bump(size_t size) {
        const size_t needed = kHeader + ((size + 15) & ~size_t{15});
        while (current_ < chunks_.size() && used_ + needed > chunks_[current_].size) {
            ++current_;
            used_ = 0;
        }
        if (current_ == chunks_.size()) {
            const size_t chunkSize = needed > kChunkSize ? needed : kChunkSize;
            auto *bytes = static_cast<uint8_t *>(std::malloc(chunkSize));
            if (bytes == nullptr) return nullptr;
            chunks_.push_back(Chunk{bytes, chunkSize});
            used_ = 0;
        }
        uint8_t *block = chunks_[current_].bytes + used_ + kHeader;
        used_ += needed;
        sizeOf(block) = size;
        return block;
    }

    static void *allocate(void *address, int64_t size) {
        if (size < 0) return nullptr;
        return from(address)->bump(static_cast<size_t>(size));
    }
    static void *allocateArray(void *address, int64_t count, int64_t size) {
        if (count < 0 || size < 0 || (size != 0 && count > INT32_MAX / size)) return nullptr;
        const size_t bytes = static_cast<size_t>(count * size);
        void *block = from(address)->bump(bytes);
        if (block != nullptr) std::memset(block, 0, bytes);
        return block;
    }
    static void *resize(void *address, void *block, int64_t size) {
        if (size < 0) return nullptr;
        void *grown = from(address)->bump(static_cast<size_t>(size));
        if (grown != nullptr && block != nullptr) {
            const size_t before = sizeOf(block);
            std::memcpy(grown, block, before < static_cast<size_t>(size) ? before : static_cast<size_t>(size));
        }
        return grown;
    }
    static void release(void *, void *) {}

    HostServices services_;  // first member: from() relies on it
    std::vector<Chunk> chunks_;
    size_t current_ = 0;
    size_t used_ = 0;
};

}  // namespace mp3bench
