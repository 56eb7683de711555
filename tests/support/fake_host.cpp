// fake_host.cpp -- HostServices and DocStream test doubles: counting, failing, tracking.
#include "fake_host.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace mp3test {

// Each callback gets the address of a slot holding this pointer, so the object must stay where it
// was built.
FakeHost::FakeHost() {
    services_.memoryContext = this;
    services_.allocate = &FakeHost::allocate;
    services_.free = &FakeHost::release;
    services_.allocateArray = &FakeHost::allocateArray;
    services_.resize = &FakeHost::resize;
}

// Blocks a test left unfreed are given back here, so check liveBlocks() before the host goes.
FakeHost::~FakeHost() {
    for (auto &block : live_) std::free(block.first);
}

FakeHost *FakeHost::from(void *memoryContextAddress) {
    return *static_cast<FakeHost **>(memoryContextAddress);
}

// Counting comes first, which makes allocation numbers 1-based and lets a failAt_ of 0 match
// nothing. The setters do not reset the count, so numbers run from the host's construction.
bool FakeHost::nextAllocationFails() {
    ++allocations_;
    return allocations_ == failAt_ || (failFrom_ > 0 && allocations_ >= failFrom_);
}

void FakeHost::track(void *block, size_t size) {
    live_[block] = size;
    liveBytes_ += size;
    peakBytes_ = std::max(peakBytes_, liveBytes_);
}

// The block must be live, because the lookup result is used unchecked; callers ask owns() first.
void FakeHost::untrack(void *block) {
    auto found = live_.find(block);
    liveBytes_ -= found->second;
    live_.erase(found);
}

void *FakeHost::allocate(void *memoryContextAddress, int64_t size) {
    FakeHost *host = from(memoryContextAddress);
    ++host->allocateCalls_;
    host->requestedSizes_.push_back(size);
    // The failure check stands first so that a request refused for its size still counts as an
    // attempt.
    if (host->nextAllocationFails() || size < 0 || size > host->sizeLimit_) return nullptr;
    // Not zero-filled: the reader must not rely on it.
    void *block = std::malloc(size > 0 ? static_cast<size_t>(size) : 1);
    if (block != nullptr) {
        std::memset(block, 0xA5, static_cast<size_t>(size));
        host->track(block, static_cast<size_t>(size));
    }
    return block;
}

void *FakeHost::allocateArray(void *memoryContextAddress, int64_t count, int64_t size) {
    FakeHost *host = from(memoryContextAddress);
    ++host->allocateArrayCalls_;
    host->requestedSizes_.push_back(count * size);
    if (host->nextAllocationFails() || count < 0 || size < 0) return nullptr;
    if (size != 0 && count > host->sizeLimit_ / size) return nullptr;
    const size_t bytes = static_cast<size_t>(count * size);
    // Zero-filled, unlike allocate. An empty array still takes one byte, so it gets an address of
    // its own to be tracked under, with a recorded size of 0.
    void *block = std::calloc(bytes > 0 ? bytes : 1, 1);
    if (block != nullptr) host->track(block, bytes);
    return block;
}

// A null block makes this a plain allocation. When the request is refused, the old block stays
// live and unchanged, as with realloc. An unknown block is recorded as an error before the
// allocation count moves.
void *FakeHost::resize(void *memoryContextAddress, void *block, int64_t size) {
    FakeHost *host = from(memoryContextAddress);
    ++host->resizeCalls_;
    host->requestedSizes_.push_back(size);
    if (block != nullptr && !host->owns(block)) {
        host->errors_.push_back("resize of an unknown block");
        return nullptr;
    }
    if (host->nextAllocationFails() || size < 0 || size > host->sizeLimit_) return nullptr;
    const size_t bytes = static_cast<size_t>(size);
    // A new block every time, so a stale pointer to the old one is caught.
    void *grown = std::malloc(bytes > 0 ? bytes : 1);
    if (grown == nullptr) return nullptr;
    if (block != nullptr) {
        const size_t kept = std::min(bytes, host->live_[block]);
        std::memcpy(grown, block, kept);
        // Untracking the old block before tracking the new one keeps both from counting towards
        // the peak: growing 100 bytes to 300 adds 200.
        host->untrack(block);
        std::free(block);
    }
    host->track(grown, bytes);
    return grown;
}

// Misuse is recorded in errors_ rather than passed to the C allocator, where it would be undefined
// behaviour.
void FakeHost::release(void *memoryContextAddress, void *block) {
    FakeHost *host = from(memoryContextAddress);
    ++host->frees_;
    if (block == nullptr) {
        host->errors_.push_back("free of a null block");
        return;
    }
    if (!host->owns(block)) {
        host->errors_.push_back("free of an unknown or already freed block");
        return;
    }
    host->untrack(block);
    std::free(block);
}

MemoryStream::MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    stream_.hostReserved0[0] = this;
    stream_.read = &MemoryStream::read;
    stream_.seek = &MemoryStream::seek;
}

MemoryStream *MemoryStream::from(DocStream *stream) {
    return static_cast<MemoryStream *>(stream->hostReserved0[0]);
}

int32_t MemoryStream::read(DocStream *stream, void *destination, uint64_t count) {
    MemoryStream *self = from(stream);
    ++self->reads_;
    self->readCounts_.push_back(count);
    // A seek may leave the position past the end; the comparison keeps the unsigned subtraction
    // from wrapping.
    uint64_t available = self->position_ < self->bytes_.size()
                             ? self->bytes_.size() - self->position_
                             : 0;
    uint64_t delivered = std::min<uint64_t>(count, available);
    delivered = std::min<uint64_t>(delivered, self->readLimit_);
    if (self->reads_ == self->shortReadAt_) {
        delivered = std::min<uint64_t>(delivered, self->shortReadBytes_);
    }
    if (delivered > 0) {
        std::memcpy(destination, self->bytes_.data() + self->position_, delivered);
    }
    self->position_ += delivered;
    // Only the returned count is skewed by reportDelta_; the position moves by what was really
    // delivered.
    return static_cast<int32_t>(static_cast<int64_t>(delivered) + self->reportDelta_);
}

// Origin 0 is the start and 2 the end: offset -128 from the end of 1000 bytes lands on 872. A
// refused seek returns 0, still counts, and leaves the position alone.
int32_t MemoryStream::seek(DocStream *stream, int64_t offset, int32_t origin) {
    MemoryStream *self = from(stream);
    ++self->seeks_;
    self->seekOffsets_.push_back(offset);
    if (self->refuseAllSeeks_ || self->seeks_ == self->refuseSeekAt_) return 0;
    const int64_t base = origin == 2 ? static_cast<int64_t>(self->bytes_.size()) : 0;
    if (origin != 0 && origin != 2) return 0;
    const int64_t target = base + offset;
    if (target < 0) return 0;  // before the start, as a file refuses it
    self->position_ = static_cast<uint64_t>(target);
    return 1;
}

BoundContext::BoundContext(FakeHost &host, MemoryStream &stream) {
    int32_t status = 0;
    context_ = mp3AllocateContext(1, 2, &status, host.services(), 3);
    if (context_ != nullptr) initResult_ = mp3InitDoc(context_, nullptr, nullptr, stream.stream());
}

// The summary call with a null summary and 1 is the release, and it must come before the context
// is freed. This runs even when mp3InitDoc reported failure.
BoundContext::~BoundContext() {
    if (context_ == nullptr) return;
    mp3GetSummaryInfo(context_, nullptr, 1);
    mp3FreeContext(context_);
}

}  // namespace mp3test
