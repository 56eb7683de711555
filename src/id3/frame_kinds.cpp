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
    // Four rows a step: the compares are independent, and the loop's own cost is shared.
    int32_t row = kFirstTextRow;
    for (; row + 4 <= MP3_FRAME_INFO_COUNT; row += 4) {
        const bool inStep = (FrameInfo[row].description == description) |
                            (FrameInfo[row + 1].description == description) |
                            (FrameInfo[row + 2].description == description) |
                            (FrameInfo[row + 3].description == description);
        if (!inStep) continue;
        while (FrameInfo[row].description != description) ++row;
        return kFrameKinds[row];
    }
    for (; row < MP3_FRAME_INFO_COUNT; ++row) {
        if (FrameInfo[row].description == description) return kFrameKinds[row];
    }
    for (row = 0; row < kFirstTextRow; ++row) {
        if (FrameInfo[row].description == description) return kFrameKinds[row];
    }
    return FrameKind::kBinary;
}

}  // namespace mp3
