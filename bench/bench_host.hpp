// bench_host.hpp -- a malloc-backed HostServices with counters, and a DocStream over memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "mp3reader.h"

namespace mp3bench {

// HostServices over malloc. Each block carries its size in a 16-byte prefix,
// so the bytes held can be counted without a lookup table.
class CountingHost {
public:
    // Zeroing the whole table first leaves the entries that are not assigned below, memoryContext
    // included, as null or zero. The four assigned functions are static and find their object
    // again through from().
    CountingHost() {
        std::memset(&services_, 0, sizeof(services_));
        services_.allocate = &allocate;
        services_.free = &release;
        services_.allocateArray = &allocateArray;
        services_.resize = &resize;
    }
    // The table handed out by services() lives inside this object, and from() computes the object
    // from that address, so the counters belong to one fixed place in memory.
    CountingHost(const CountingHost &) = delete;
    CountingHost &operator=(const CountingHost &) = delete;

    HostServices *services() { return &services_; }

    // allocate, allocateArray and resize calls, failed ones included.
    uint64_t allocations() const { return allocateCalls_ + arrayCalls_ + resizeCalls_; }
    uint64_t resizeCalls() const { return resizeCalls_; }
    uint64_t frees() const { return frees_; }
    int64_t liveBytes() const { return liveBytes_; }
    int64_t peakBytes() const { return peakBytes_; }

    // The peak restarts at the bytes still held, not at 0, because those blocks stay live and
    // release() will subtract them later. For that reason liveBytes_ itself is left alone.
    void resetCounters() {
        allocateCalls_ = arrayCalls_ = resizeCalls_ = frees_ = 0;
        peakBytes_ = liveBytes_;
    }

private:
    // The size needs only 8 bytes; 16 keeps the caller's pointer on the 16-byte boundary that
    // malloc gives on common 64-bit platforms.
    static constexpr size_t kPrefix = 16;
    static constexpr int64_t kSmallBlock = 1024;

    static CountingHost *from(void *memoryContextAddress) {
        // The reader passes the address of services_.memoryContext; services_ is the first member.
        return reinterpret_cast<CountingHost *>(static_cast<char *>(memoryContextAddress) -
                                                offsetof(HostServices, memoryContext));
    }
    // Valid only for pointers that finish() returned; callers check for null first.
    static int64_t &sizeOf(void *block) {
        return *reinterpret_cast<int64_t *>(static_cast<char *>(block) - kPrefix);
    }
    // A negative delta lowers the live count and can never raise the peak.
    void held(int64_t delta) {
        liveBytes_ += delta;
        if (liveBytes_ > peakBytes_) peakBytes_ = liveBytes_;
    }
    // The shared last step of the three allocating calls: it stores the size, counts it and steps
    // over the prefix. A failed allocation passes through as null with the byte counts unchanged.
    // The prefix is not part of the counted bytes.
    static void *finish(CountingHost *host, void *raw, int64_t size) {
        if (raw == nullptr) return nullptr;
        *static_cast<int64_t *>(raw) = size;
        host->held(size);
        return static_cast<char *>(raw) + kPrefix;
    }

    static void *allocate(void *address, int64_t size) {
        CountingHost *host = from(address);
        ++host->allocateCalls_;
        // A negative size would turn into a huge one in the cast to size_t. Size 0 is accepted and
        // gives a block with only its prefix.
        if (size < 0) return nullptr;
        return finish(host, std::malloc(static_cast<size_t>(size) + kPrefix), size);
    }
    static void *allocateArray(void *address, int64_t count, int64_t size) {
        CountingHost *host = from(address);
        ++host->arrayCalls_;
        // Testing size against 0 first keeps the division defined. The quotient keeps the product
        // within INT32_MAX: with size 16 the limit is 134217727, so a count of 134217728 is
        // refused before anything is multiplied.
        if (count < 0 || size < 0 || (size != 0 && count > INT32_MAX / size)) return nullptr;
        const int64_t bytes = count * size;
        // glibc's calloc skips the per-thread cache that malloc uses, which costs
        // small blocks more than their zeroing; large blocks keep calloc, whose
        // fresh pages come zeroed.
        if (bytes <= kSmallBlock) {
            void *raw = std::malloc(static_cast<size_t>(bytes) + kPrefix);
            // Only the caller's part is zeroed, since finish() writes the size into the prefix.
            if (raw != nullptr) std::memset(static_cast<char *>(raw) + kPrefix, 0, bytes);
            return finish(host, raw, bytes);
        }
        return finish(host, std::calloc(1, static_cast<size_t>(bytes) + kPrefix), bytes);
    }
    // A null block makes this a fresh allocation. On failure the old block stays valid and stays
    // counted, because nothing is subtracted until realloc has succeeded.
    static void *resize(void *address, void *block, int64_t size) {
        CountingHost *host = from(address);
        ++host->resizeCalls_;
        if (size < 0) return nullptr;
        // The old size has to be read now: realloc may move the block and free the memory it
        // stands in.
        const int64_t before = block != nullptr ? sizeOf(block) : 0;
        void *raw = block != nullptr ? static_cast<char *>(block) - kPrefix : nullptr;
        void *grown = std::realloc(raw, static_cast<size_t>(size) + kPrefix);
        if (grown == nullptr) return nullptr;
        // Subtracting the old size before adding the new one keeps the two from being counted
        // together. Growing a lone block from 100 to 300 bytes takes the live count 100, 0, 300,
        // so the peak is 300 and not 400.
        host->held(-before);
        return finish(host, grown, size);
    }
    static void release(void *address, void *block) {
        // Freeing null is ignored and does not count as a free.
        if (block == nullptr) return;
        CountingHost *host = from(address);
        ++host->frees_;
        // The size lies inside the block, so it is subtracted before the memory goes back.
        host->liveBytes_ -= sizeOf(block);
        std::free(static_cast<char *>(block) - kPrefix);
    }

    HostServices services_;  // first member: from() relies on it
    uint64_t allocateCalls_ = 0;
    uint64_t arrayCalls_ = 0;
    uint64_t resizeCalls_ = 0;
    uint64_t frees_ = 0;
    int64_t liveBytes_ = 0;
    int64_t peakBytes_ = 0;
};

// A DocStream over bytes the caller keeps alive.
class MemoryDoc {
public:
    MemoryDoc(const uint8_t *data, size_t size) : data_(data), size_(size) {
        std::memset(&stream_, 0, sizeof(stream_));
        stream_.read = &read;
        stream_.seek = &seek;
    }
    MemoryDoc(const MemoryDoc &) = delete;
    MemoryDoc &operator=(const MemoryDoc &) = delete;

    DocStream *stream() { return &stream_; }

private:
    static MemoryDoc *from(DocStream *stream) { return reinterpret_cast<MemoryDoc *>(stream); }

    // Copies at most what is left and returns the number of bytes taken, 0 at the end. With 1000
    // bytes and the position at 990, a request for 128 returns 10. The subtraction cannot wrap
    // because read and seek both keep position_ at or below size_.
    static int32_t read(DocStream *stream, void *destination, uint64_t count) {
        MemoryDoc *doc = from(stream);
        const size_t left = doc->size_ - doc->position_;
        const size_t taken = count < left ? static_cast<size_t>(count) : left;
        std::memcpy(destination, doc->data_ + doc->position_, taken);
        doc->position_ += taken;
        return static_cast<int32_t>(taken);
    }
    // Origin 0 counts from the start and 2 from the end; others are refused. Offset -128 from the
    // end of 1000 bytes lands on 872. The result is 1 on success and 0 on failure, which leaves
    // the position unchanged. Seeking exactly to the end is allowed.
    static int32_t seek(DocStream *stream, int64_t offset, int32_t origin) {
        MemoryDoc *doc = from(stream);
        const int64_t base = origin == 2 ? static_cast<int64_t>(doc->size_) : 0;
        const int64_t target = base + offset;
        if (origin != 0 && origin != 2) return 0;
        if (target < 0 || target > static_cast<int64_t>(doc->size_)) return 0;
        doc->position_ = static_cast<size_t>(target);
        return 1;
    }

    DocStream stream_;  // first member: from() relies on it
    const uint8_t *data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace mp3bench
