// frame_kinds.cpp -- the FrameInfo row of a handler's description, and that row's frame kind.
#include "id3/frame_kinds.hpp"

#include <cstdint>

#include "id3/frame_descriptions.hpp"

namespace mp3 {

FrameKind frameKindOf(const char *description) {
    // Compared as addresses: a description that is no row's own lies outside the slots
    // or inside one, never at a slot's start.
    const uintptr_t first = reinterpret_cast<uintptr_t>(&kFrameDescriptions[0][0]);
    const uintptr_t offset = reinterpret_cast<uintptr_t>(description) - first;
    if (offset >= sizeof(kFrameDescriptions) || offset % kFrameDescriptionSlot != 0) {
        return FrameKind::kBinary;
    }
    return kFrameKinds[offset / kFrameDescriptionSlot];
}

}  // namespace mp3
