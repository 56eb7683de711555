// frame_shape.hpp -- how an ID3v2 frame's body is laid out, told by its identifier alone.
#pragma once

#include "tag_frames.hpp"

namespace mp3s_impl {

// Four identifier bytes (an ID3v2.2 one without successor: three, then zero). Agrees, row for
// row, with the frame kinds of src/id3 (tests/summary/frame_shape_test.cpp holds them together);
// a chain of comparisons, since a table lookup for every frame costs about 1% of a JSON run.
FrameShape shapeOf(const char *identifier);

}  // namespace mp3s_impl
