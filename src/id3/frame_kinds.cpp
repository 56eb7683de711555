// frame_kinds.cpp -- how a known frame's body is laid out, told by its FrameInfo row.
#include "id3/frame_kinds.hpp"

#include <cstring>

namespace mp3 {

FrameKind frameKindOf(const char *description) {
    for (const FrameInfoEntry &row : FrameInfo) {
        if (row.description != description) continue;
        const char *identifier = row.identifier;
        if (std::strcmp(identifier, "TXXX") == 0) return FrameKind::kUserText;
        if (std::strcmp(identifier, "WXXX") == 0) return FrameKind::kUserUrl;
        if (std::strcmp(identifier, "USER") == 0) return FrameKind::kLanguageText;
        if (std::strcmp(identifier, "USLT") == 0 || std::strcmp(identifier, "COMM") == 0) {
            return FrameKind::kDescribedLanguageText;
        }
        return identifier[0] == 'T' ? FrameKind::kText : FrameKind::kBinary;
    }
    return FrameKind::kBinary;
}

}  // namespace mp3
