// frame_shape_test.cpp -- the library's frame shapes against src/id3's frame kinds, row for row,
// so that neither list drifts from the other.
#include <gtest/gtest.h>

#include <set>

#include "id3/frame_kinds.hpp"
#include "mp3reader.h"
#include "tags/frame_shape.hpp"

using namespace mp3s_impl;

namespace {

// The shapes that read a body laid out as each kind says; a binary body is read finer by some.
std::set<FrameShape> shapesOf(mp3::FrameKind kind) {
    switch (kind) {
        case mp3::FrameKind::kText: return {FrameShape::kText, FrameShape::kPeople};
        case mp3::FrameKind::kUserText: return {FrameShape::kUserText};
        case mp3::FrameKind::kUserUrl: return {FrameShape::kUserUrl};
        case mp3::FrameKind::kLanguageText: return {FrameShape::kLanguageText};
        case mp3::FrameKind::kDescribedLanguageText: return {FrameShape::kComment, FrameShape::kLyrics};
        case mp3::FrameKind::kBinary: break;
    }
    return {FrameShape::kBinary, FrameShape::kUrl, FrameShape::kPopularimeter, FrameShape::kCounter,
            FrameShape::kUniqueId};
}

TEST(FrameShapes, EveryRowOfTheCoresTableHasAShapeOfItsKind) {
    for (int32_t row = 0; row < MP3_FRAME_INFO_COUNT; ++row) {
        const char *identifier = FrameInfo[row].identifier;
        SCOPED_TRACE(identifier);
        EXPECT_EQ(shapesOf(mp3::kFrameKinds[row]).count(shapeOf(identifier)), 1u);
        // A URL is a W frame, and every W frame a URL but the described one.
        EXPECT_EQ(shapeOf(identifier) == FrameShape::kUrl, identifier[0] == 'W' && mp3::kFrameKinds[row] == mp3::FrameKind::kBinary);
    }
}

TEST(FrameShapes, FramesOutsideTheTableAreToldByTheirFamily) {
    const struct {
        const char *identifier;
        FrameShape shape;
    } kCases[] = {
        {"TXYZ", FrameShape::kText},   {"TT2\0", FrameShape::kText},  {"GRP1", FrameShape::kText},
        {"MVNM", FrameShape::kText},   {"MVIN", FrameShape::kText},   {"WFED", FrameShape::kText},
        {"IPLS", FrameShape::kPeople}, {"WXYZ", FrameShape::kUrl},    {"XYZW", FrameShape::kBinary},
        {"RVAD", FrameShape::kBinary},
    };
    for (const auto &one : kCases) {
        SCOPED_TRACE(one.identifier);
        EXPECT_EQ(shapeOf(one.identifier), one.shape);
    }
}

}  // namespace
