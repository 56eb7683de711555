// raw_summary.hpp -- the reader's summary of one read, its texts copied out of the reader's blocks.
#pragma once

#include <cstdint>
#include <vector>

namespace mp3s_impl {

// Texts are zero-terminated and owned by a TextPool; null where the reader gave null.
struct RawProperty {
    const char *name = nullptr;
    const char *text = nullptr;  // MP3_VALUE_STRING
    uint64_t number = 0;         // MP3_VALUE_INTEGER
    int32_t type = 0;            // MP3_VALUE_STRING, MP3_VALUE_INTEGER or what the reader said
};

struct RawSummary {
    uint32_t codePage = 0;
    const char *title = nullptr;
    const char *author = nullptr;
    const char *comments = nullptr;
    std::vector<RawProperty> properties;  // in list order
};

}  // namespace mp3s_impl
