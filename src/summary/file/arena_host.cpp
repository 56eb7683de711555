// arena_host.cpp -- bump allocation for the reader's many small blocks, malloc for its few large ones.
#include "arena_host.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

namespace mp3s_impl {

namespace {

// Serves the reader's allocation callbacks from an arena whose blocks can all be given back
// together. Each callback finds its arena through the context address; take then splits requests
// by size, small ones advancing an offset in the newest chunk and large ones joining a linked
// list. Release and grow go by the mark before the block, so it must stay intact. Chunks and large
// blocks are charged to one running total before their memory is requested.
constexpr size_t kChunkBytes = 64 * 1024;
// Blocks from this size on get a malloc of their own.
constexpr uint64_t kLargeFrom = 4096;
// The mark before a large block; a small block's mark is its size, always below this.
constexpr uint16_t kLargeMark = 0xFFFF;
constexpr size_t kMarkBytes = sizeof(uint16_t);

// Copied bytewise because a mark can stand at an odd offset: after a 3-byte string at offset 2,
// the next string's mark is at 5 and its bytes start at 7.
uint16_t markOf(const void *block) {
    uint16_t mark = 0;
    std::memcpy(&mark, static_cast<const unsigned char *>(block) - kMarkBytes, kMarkBytes);
    return mark;
}

void setMark(void *block, uint16_t mark) {
    std::memcpy(static_cast<unsigned char *>(block) - kMarkBytes, &mark, kMarkBytes);
}

// Strings (element size 1) need no alignment; records get what their size allows, at most 16.
size_t alignmentFor(int64_t elementSize) {
    // Doubles while the element size stays divisible: 12 gives 4, 24 gives 8, and 48 stops at the
    // cap of 16.
    size_t alignment = 1;
    while (alignment < 16 && elementSize % static_cast<int64_t>(alignment * 2) == 0) alignment *= 2;
    return alignment;
}

}  // namespace

struct ArenaHost::Chunk {
    Chunk *next;
    size_t pad;  // keeps the bytes after the header 16-aligned
    unsigned char *bytes() { return reinterpret_cast<unsigned char *>(this + 1); }
};

// The mark fills the header's last two bytes, offsets 30 and 31, so markOf finds it at the same
// distance as a small block's.
struct ArenaHost::LargeBlock {
    LargeBlock *previous;
    LargeBlock *next;
    uint64_t size;
    unsigned char unused[6];
    uint16_t mark;  // kLargeMark, right before the block
    unsigned char *bytes() { return reinterpret_cast<unsigned char *>(this + 1); }
};

// malloc aligns to 16, so the blocks after both headers are 16-aligned too.
static_assert(sizeof(ArenaHost::Chunk) == 16 && sizeof(ArenaHost::LargeBlock) == 32, "header sizes");

ArenaHost::ArenaHost(uint64_t limit) : limit_(limit) {
    // The table holds this object's own address, so the arena must stay where it was built.
    services_.memoryContext = this;
    services_.allocate = &ArenaHost::allocate;
    services_.free = &ArenaHost::free;
    services_.allocateArray = &ArenaHost::allocateArray;
    services_.resize = &ArenaHost::resize;
}

ArenaHost::~ArenaHost() {
    freeLargeBlocks();
    freeChunks(nullptr);
}

// The callbacks get the address of the context slot, not its value, hence the extra dereference.
ArenaHost *ArenaHost::from(void *memoryContextAddress) {
    return static_cast<ArenaHost *>(*static_cast<void **>(memoryContextAddress));
}

void ArenaHost::reset() {
    freeLargeBlocks();
    // The list runs newest first, so the first chunk ever made is at its end.
    Chunk *last = chunks_;
    while (last != nullptr && last->next != nullptr) last = last->next;
    freeChunks(last);
    chunkUsed_ = 0;
    // The pointer would otherwise aim into a freed chunk or into room about to be handed out
    // again.
    lastSmall_ = nullptr;
}

// Null frees the whole list. A kept chunk stays charged in totalBytes_.
void ArenaHost::freeChunks(Chunk *keep) {
    Chunk *chunk = chunks_;
    while (chunk != nullptr) {
        Chunk *next = chunk->next;
        if (chunk != keep) {
            std::free(chunk);
            forget(sizeof(Chunk) + kChunkBytes);
        }
        chunk = next;
    }
    chunks_ = keep;
    if (keep != nullptr) keep->next = nullptr;
}

void ArenaHost::freeLargeBlocks() {
    while (largeBlocks_ != nullptr) {
        LargeBlock *next = largeBlocks_->next;
        // The charge is taken back before the free, since the size is stored in the block itself.
        forget(sizeof(LargeBlock) + largeBlocks_->size);
        std::free(largeBlocks_);
        largeBlocks_ = next;
    }
}

// Compares by subtraction so that no sum can wrap. With a limit of 100 and 70 in use, 30 is
// admitted and 40 is refused, since 70 is above 60.
bool ArenaHost::admit(uint64_t bytes) {
    if (bytes > limit_ || totalBytes_ > limit_ - bytes) {
        refusedForLimit_ = true;
        return false;
    }
    totalBytes_ += bytes;
    return true;
}

void *ArenaHost::take(uint64_t size, size_t alignment, bool zeroed) {
    // A block of 0 bytes is still a block: null would read as a failure.
    if (size == 0) size = 1;
    return size < kLargeFrom ? takeSmall(size, alignment, zeroed) : takeLarge(size, zeroed);
}

void *ArenaHost::takeSmall(uint64_t size, size_t alignment, bool zeroed) {
    auto fits = [&](size_t &start) {
        // Leaves room for the mark, then rounds up: with 21 bytes used and alignment 8 the block
        // starts at 24 and its mark at 22.
        start = (chunkUsed_ + kMarkBytes + alignment - 1) / alignment * alignment;
        return chunks_ != nullptr && start + size <= kChunkBytes;
    };
    size_t start = 0;
    if (!fits(start)) {
        if (!admit(sizeof(Chunk) + kChunkBytes)) return nullptr;
        auto *chunk = static_cast<Chunk *>(std::malloc(sizeof(Chunk) + kChunkBytes));
        if (chunk == nullptr) {
            forget(sizeof(Chunk) + kChunkBytes);
            ranOut_ = true;
            return nullptr;
        }
        // Room left at the end of the previous chunk is not used again before a reset.
        chunk->next = chunks_;
        chunks_ = chunk;
        chunkUsed_ = 0;
        // Works out the start anew for the empty chunk. The result needs no check: the start is at
        // most 16 and the size at most 4095.
        fits(start);
    }
    unsigned char *block = chunks_->bytes() + start;
    setMark(block, static_cast<uint16_t>(size));
    chunkUsed_ = start + static_cast<size_t>(size);
    lastSmall_ = block;
    if (zeroed) std::memset(block, 0, static_cast<size_t>(size));
    return block;
}

void *ArenaHost::takeLarge(uint64_t size, bool zeroed) {
    // The size is tested before the header is added, so that the sum cannot wrap.
    if (size > SIZE_MAX - sizeof(LargeBlock) || !admit(sizeof(LargeBlock) + size)) return nullptr;
    const size_t bytes = sizeof(LargeBlock) + static_cast<size_t>(size);
    void *memory = zeroed ? std::calloc(1, bytes) : std::malloc(bytes);
    if (memory == nullptr) {
        forget(bytes);
        ranOut_ = true;
        return nullptr;
    }
    auto *large = static_cast<LargeBlock *>(memory);
    large->previous = nullptr;
    large->next = largeBlocks_;
    if (largeBlocks_ != nullptr) largeBlocks_->previous = large;
    largeBlocks_ = large;
    large->size = size;
    large->mark = kLargeMark;
    return large->bytes();
}

void ArenaHost::release(void *block) {
    if (block == nullptr) return;
    if (markOf(block) == kLargeMark) {
        LargeBlock *large = reinterpret_cast<LargeBlock *>(block) - 1;
        if (large->previous != nullptr) large->previous->next = large->next;
        if (large->next != nullptr) large->next->previous = large->previous;
        if (largeBlocks_ == large) largeBlocks_ = large->next;
        forget(sizeof(LargeBlock) + large->size);
        std::free(large);
        return;
    }
    // A small block is given back with its chunk, except the newest, whose room is reused.
    if (block == lastSmall_) {
        // The offset goes back to the block's mark; alignment padding before it stays used. The
        // block before that is not remembered, so only one step back is possible.
        chunkUsed_ = static_cast<size_t>(lastSmall_ - chunks_->bytes()) - kMarkBytes;
        lastSmall_ = nullptr;
    }
}

void *ArenaHost::grow(void *block, uint64_t size) {
    if (size == 0) size = 1;
    if (markOf(block) == kLargeMark) {
        LargeBlock *large = reinterpret_cast<LargeBlock *>(block) - 1;
        if (size < kLargeFrom) size = kLargeFrom;  // stays large, so its mark stays true
        const uint64_t old = large->size;
        // Only the growth is charged: going from 5000 to 8000 bytes admits 3000.
        if (size > old && !admit(size - old)) return nullptr;
        if (size > SIZE_MAX - sizeof(LargeBlock)) return nullptr;
        void *moved = std::realloc(large, sizeof(LargeBlock) + static_cast<size_t>(size));
        if (moved == nullptr) {
            // A failed realloc leaves the old block valid and linked, so only the added charge is
            // undone.
            if (size > old) forget(size - old);
            ranOut_ = true;
            return nullptr;
        }
        if (size < old) forget(old - size);
        large = static_cast<LargeBlock *>(moved);
        large->size = size;
        // The header may have moved, so the neighbours, or the list head when there is no previous
        // block, must be pointed at its new address.
        if (large->previous != nullptr) large->previous->next = large;
        if (large->next != nullptr) large->next->previous = large;
        if (large->previous == nullptr) largeBlocks_ = large;
        return large->bytes();
    }
    const uint64_t old = markOf(block);
    auto *bytes = static_cast<unsigned char *>(block);
    // Nothing follows the newest block, so it can change size where it stands: at offset 16,
    // growing from 100 to 300 bytes moves chunkUsed_ from 116 to 316.
    if (bytes == lastSmall_ && size < kLargeFrom &&
        static_cast<size_t>(bytes - chunks_->bytes()) + size <= kChunkBytes) {
        setMark(block, static_cast<uint16_t>(size));
        chunkUsed_ = static_cast<size_t>(bytes - chunks_->bytes() + size);
        return block;
    }
    // Moving: a fresh block, the old contents, and the old block left to the arena.
    void *moved = take(size, 16, false);
    if (moved == nullptr) return nullptr;
    // Copies the smaller of the two sizes, so a shrinking move does not write past the new block.
    std::memcpy(moved, block, static_cast<size_t>(old < size ? old : size));
    return moved;
}

void *ArenaHost::allocate(void *memoryContextAddress, int64_t size) {
    if (size < 0) return nullptr;
    return from(memoryContextAddress)->take(static_cast<uint64_t>(size), 16, false);
}

void ArenaHost::free(void *memoryContextAddress, void *block) {
    from(memoryContextAddress)->release(block);
}

void *ArenaHost::allocateArray(void *memoryContextAddress, int64_t count, int64_t size) {
    if (count < 0 || size < 0) return nullptr;
    // Division finds a product that would wrap, which would otherwise yield a block far smaller
    // than the array.
    if (size != 0 && static_cast<uint64_t>(count) > UINT64_MAX / static_cast<uint64_t>(size)) {
        return nullptr;
    }
    const uint64_t bytes = static_cast<uint64_t>(count) * static_cast<uint64_t>(size);
    return from(memoryContextAddress)->take(bytes, size > 0 ? alignmentFor(size) : 1, true);
}

void *ArenaHost::resize(void *memoryContextAddress, void *block, int64_t size) {
    if (size < 0) return nullptr;
    ArenaHost *arena = from(memoryContextAddress);
    // As with realloc, a null block means a fresh allocation; there is no mark to read.
    if (block == nullptr) return arena->take(static_cast<uint64_t>(size), 16, false);
    return arena->grow(block, static_cast<uint64_t>(size));
}

}  // namespace mp3s_impl
