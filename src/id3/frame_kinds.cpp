// frame_kinds.cpp -- how a known frame's body is laid out, told by its FrameInfo row.
#include "id3/frame_kinds.hpp"

#include <cstring>

namespace mp3 {

namespace {

bool is(const char *identifier, const char (&name)[5]) {
    return std::memcmp(identifier, name, 4) == 0;
}

FrameKind kindOfIdentifier(const char *identifier) {
    if (identifier[0] == 'T') return is(identifier, "TXXX") ? FrameKind::kUserText : FrameKind::kText;
    if (is(identifier, "WXXX")) return FrameKind::kUserUrl;
    if (is(identifier, "USER")) return FrameKind::kLanguageText;
    if (is(identifier, "USLT") || is(identifier, "COMM")) return FrameKind::kDescribedLanguageText;
    return FrameKind::kBinary;
}

}  // namespace

FrameKind frameKindOf(const char *description, int32_t rowHint) {
    if (rowHint >= 0 && rowHint < MP3_FRAME_INFO_COUNT && FrameInfo[rowHint].description == description) {
        return kindOfIdentifier(FrameInfo[rowHint].identifier);
    }
    for (const FrameInfoEntry &row : FrameInfo) {
        if (row.description == description) return kindOfIdentifier(row.identifier);
    }
    return FrameKind::kBinary;
}

}  // namespace mp3
