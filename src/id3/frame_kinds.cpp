// frame_kinds.cpp -- the FrameInfo row of a handler's description, and that row's frame kind.
#include "id3/frame_kinds.hpp"

namespace mp3 {

namespace {

// Rows 24 (TALB) to 70 (TYER) are the text frames, most of a tag's
// properties: the scan starts there and wraps round to rows 0 to 23.
constexpr int32_t kFirstTextRow = 24;

}  // namespace

FrameKind frameKindOf(const char *description) {
    // Handlers receive the row's own pointer, so the address names the row.
    for (int32_t row = kFirstTextRow; row < MP3_FRAME_INFO_COUNT; ++row) {
        if (FrameInfo[row].description == description) return kFrameKinds[row];
    }
    for (int32_t row = 0; row < kFirstTextRow; ++row) {
        if (FrameInfo[row].description == description) return kFrameKinds[row];
    }
    return FrameKind::kBinary;
}

}  // namespace mp3
