// chapter_frame.hpp -- podcast chapters: CHAP (a chapter) and CTOC (a table of contents).
#pragma once

#include <cstddef>
#include <cstdint>

#include "id3/byte_view.hpp"

namespace mp3 {

struct ChapterFrame {
    bool wellFormed;     // an element id and the four times are there
    ByteView elementId;  // Latin-1, without its terminator
    uint32_t startMs;
    uint32_t endMs;
    ByteView subFrames;  // frames in the tag's own layout (TIT2, TIT3, WXXX, ...)
};

ChapterFrame readChapterFrame(ByteView body);

struct TocFrame {
    bool wellFormed;
    ByteView elementId;
    bool topLevel;
    bool ordered;
    uint8_t entryCount;  // as stated
    ByteView entries;    // the child element ids, each ended by a zero byte
    ByteView subFrames;
};

TocFrame readTocFrame(ByteView body);

// The next child element id of a table of contents, taken off the front of `entries`.
bool nextTocEntry(ByteView &entries, ByteView &elementId);

}  // namespace mp3
