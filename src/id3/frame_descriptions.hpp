// frame_descriptions.hpp -- FrameInfo's descriptions, each at a fixed place, so a pointer names its row.
#pragma once

#include <cstddef>

#include "mp3reader.h"

namespace mp3 {

// Room for the longest description and its terminator, with some to spare.
constexpr size_t kFrameDescriptionSlot = 64;

// Row r's description starts slot r: the handlers receive the row's own pointer,
// and its offset from the first slot gives the row back without a search.
extern const char kFrameDescriptions[MP3_FRAME_INFO_COUNT][kFrameDescriptionSlot];

}  // namespace mp3
