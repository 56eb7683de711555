// fake_host.hpp -- HostServices and DocStream test doubles: counting, failing, tracking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "mp3reader.h"

namespace mp3test {

// HostServices over the C allocator that tracks every live block and can fail
// chosen allocations (allocate, allocateArray and resize all count).
class FakeHost {
public:
    FakeHost();
    ~FakeHost();
    FakeHost(const FakeHost &) = delete;
    FakeHost &operator=(const FakeHost &) = delete;

    HostServices *services() { return &services_; }

    // Fail allocation number `n` (1-based) alone, or every one from `n` on.
    void failAllocation(int n) { failAt_ = n; failFrom_ = 0; }
    void failAllocationsFrom(int n) { failFrom_ = n; failAt_ = 0; }
    void failNothing() { failAt_ = 0; failFrom_ = 0; }

    // Calls seen so far.
    int allocations() const { return allocations_; }  // attempts, failed ones included
    int frees() const { return frees_; }
    int allocateCalls() const { return allocateCalls_; }
    int allocateArrayCalls() const { return allocateArrayCalls_; }
    int resizeCalls() const { return resizeCalls_; }
    const std::vector<int64_t> &requestedSizes() const { return requestedSizes_; }

    size_t liveBlocks() const { return live_.size(); }
    size_t liveBytes() const { return liveBytes_; }
    size_t peakBytes() const { return peakBytes_; }
    bool owns(const void *block) const { return live_.count(const_cast<void *>(block)) != 0; }
    // Double frees, frees of unknown blocks and calls with a wrong context address.
    const std::vector<std::string> &errors() const { return errors_; }

    // Sizes above this are refused, as a real host refuses absurd requests.
    void setSizeLimit(int64_t bytes) { sizeLimit_ = bytes; }

private:
    static FakeHost *from(void *memoryContextAddress);
    static void *allocate(void *memoryContextAddress, int64_t size);
    static void release(void *memoryContextAddress, void *block);
    static void *allocateArray(void *memoryContextAddress, int64_t count, int64_t size);
    static void *resize(void *memoryContextAddress, void *block, int64_t size);

    bool nextAllocationFails();
    void track(void *block, size_t size);
    void untrack(void *block);

    HostServices services_{};
    int failAt_ = 0;
    int failFrom_ = 0;
    int allocations_ = 0;
    int frees_ = 0;
    int allocateCalls_ = 0;
    int allocateArrayCalls_ = 0;
    int resizeCalls_ = 0;
    int64_t sizeLimit_ = int64_t{1} << 31;
    std::vector<int64_t> requestedSizes_;
    std::unordered_map<void *, size_t> live_;
    size_t liveBytes_ = 0;
    size_t peakBytes_ = 0;
    std::vector<std::string> errors_;
};

// A DocStream over bytes in memory that can refuse seeks and cut reads short.
class MemoryStream {
public:
    explicit MemoryStream(std::vector<uint8_t> bytes);
    MemoryStream(const MemoryStream &) = delete;
    MemoryStream &operator=(const MemoryStream &) = delete;

    DocStream *stream() { return &stream_; }
    const std::vector<uint8_t> &bytes() const { return bytes_; }

    // Refuse seek number `n` (1-based), or every seek.
    void refuseSeek(int n) { refuseSeekAt_ = n; }
    void refuseAllSeeks() { refuseAllSeeks_ = true; }
    // Deliver at most `bytes` bytes per read.
    void limitReads(size_t bytes) { readLimit_ = bytes; }
    // Read number `n` (1-based) delivers at most `bytes` bytes.
    void shortenRead(int n, size_t bytes) { shortReadAt_ = n; shortReadBytes_ = bytes; }
    // Every read reports this many bytes more than it delivered (may be negative).
    void misreportReads(int32_t delta) { reportDelta_ = delta; }

    int reads() const { return reads_; }
    int seeks() const { return seeks_; }
    const std::vector<uint64_t> &readCounts() const { return readCounts_; }
    const std::vector<int64_t> &seekOffsets() const { return seekOffsets_; }
    uint64_t position() const { return position_; }

private:
    static MemoryStream *from(DocStream *stream);
    static int32_t read(DocStream *stream, void *destination, uint64_t count);
    static int32_t seek(DocStream *stream, int64_t offset, int32_t origin);

    DocStream stream_{};
    std::vector<uint8_t> bytes_;
    uint64_t position_ = 0;
    int refuseSeekAt_ = 0;
    bool refuseAllSeeks_ = false;
    size_t readLimit_ = SIZE_MAX;
    int shortReadAt_ = 0;
    size_t shortReadBytes_ = 0;
    int32_t reportDelta_ = 0;
    int reads_ = 0;
    int seeks_ = 0;
    std::vector<uint64_t> readCounts_;
    std::vector<int64_t> seekOffsets_;
};

// A context bound to a stream, freed (after a release) when it goes.
class BoundContext {
public:
    BoundContext(FakeHost &host, MemoryStream &stream);
    ~BoundContext();
    ReaderContext *get() const { return context_; }
    ReaderContext *operator->() const { return context_; }
    int32_t initResult() const { return initResult_; }

private:
    ReaderContext *context_ = nullptr;
    int32_t initResult_ = -1;
};

}  // namespace mp3test
