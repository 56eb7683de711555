// context_state.hpp -- the library's own per-document state, kept behind the host's ReaderContext.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mp3reader.h"

namespace mp3 {

// What the reading needs besides the fields hosts see. It lives in the
// context's own block, right after the public record, so a context is still
// one allocation and one free, and the header changes with none of it.
struct ContextState {
    uint8_t tagVersion;     // ID3v2 header byte 3
    uint8_t tagFlags;       // ID3v2 header byte 5
    int32_t commentSource;  // 0 none, 1 COMM without descriptor, 2 with one
    int32_t entryCapacity;  // records the property list's entry array has room for
};

// The block that mp3AllocateContext obtains; hosts see its first member alone.
struct ContextBlock {
    ReaderContext context;
    ContextState state;
};

static_assert(offsetof(ContextBlock, context) == 0, "the public record starts the block");

inline ContextState &stateOf(ReaderContext *context) {
    return reinterpret_cast<ContextBlock *>(context)->state;
}

inline const ContextState &stateOf(const ReaderContext *context) {
    return reinterpret_cast<const ContextBlock *>(context)->state;
}

}  // namespace mp3
