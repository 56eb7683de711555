// frame_kinds.cpp -- the FrameInfo row of a handler's description, and that row's frame kind.
#include "id3/frame_kinds.hpp"

namespace mp3 {

FrameKind frameKindOf(const char *description) {
    // Handlers receive the row's own pointer, so the address names the row.
    for (int32_t row = 0; row < MP3_FRAME_INFO_COUNT; ++row) {
        if (FrameInfo[row].description == description) return kFrameKinds[row];
    }
    return FrameKind::kBinary;
}

}  // namespace mp3
