// frame_shape.cpp -- how an ID3v2 frame's body is laid out, told by its identifier alone.
#include "frame_shape.hpp"

#include <cstring>

namespace mp3s_impl {

namespace {

bool is(const char *identifier, const char *wanted) { return std::memcmp(identifier, wanted, 4) == 0; }

}  // namespace

FrameShape shapeOf(const char *identifier) {
    if (is(identifier, "TXXX")) return FrameShape::kUserText;
    if (is(identifier, "WXXX")) return FrameShape::kUserUrl;
    if (is(identifier, "TIPL") || is(identifier, "TMCL") || is(identifier, "IPLS")) {
        return FrameShape::kPeople;
    }
    // Text frames of players whose identifiers do not start with T.
    if (identifier[0] == 'T' || is(identifier, "WFED") || is(identifier, "GRP1") ||
        is(identifier, "MVNM") || is(identifier, "MVIN")) {
        return FrameShape::kText;
    }
    if (identifier[0] == 'W') return FrameShape::kUrl;
    if (is(identifier, "COMM")) return FrameShape::kComment;
    if (is(identifier, "USLT")) return FrameShape::kLyrics;
    if (is(identifier, "USER")) return FrameShape::kLanguageText;
    if (is(identifier, "POPM")) return FrameShape::kPopularimeter;
    if (is(identifier, "PCNT")) return FrameShape::kCounter;
    if (is(identifier, "UFID")) return FrameShape::kUniqueId;
    return FrameShape::kBinary;
}

}  // namespace mp3s_impl
