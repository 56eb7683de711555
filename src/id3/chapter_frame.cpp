// chapter_frame.cpp -- podcast chapters: CHAP (a chapter) and CTOC (a table of contents).
#include "id3/chapter_frame.hpp"

namespace mp3 {

namespace {

// Start and end time, then start and end byte offset, four bytes each.
constexpr size_t kChapterTimesSize = 16;
constexpr uint8_t kTopLevel = 0x02;
constexpr uint8_t kOrdered = 0x01;

// A zero-terminated Latin-1 id at the front of `rest`, taken off it.
bool takeId(ByteView &rest, ByteView &id) {
    const size_t end = rest.findZero();
    if (end == rest.size()) return false;
    id = rest.first(end);
    rest = rest.after(end + 1);
    return true;
}

}  // namespace

ChapterFrame readChapterFrame(ByteView body) {
    ChapterFrame chapter{false, ByteView(), 0, 0, ByteView()};
    ByteView rest = body;
    if (!takeId(rest, chapter.elementId) || !rest.has(kChapterTimesSize)) return chapter;
    chapter.startMs = rest.bigEndian(0, 4);
    chapter.endMs = rest.bigEndian(4, 4);
    chapter.subFrames = rest.after(kChapterTimesSize);
    chapter.wellFormed = true;
    return chapter;
}

TocFrame readTocFrame(ByteView body) {
    TocFrame toc{false, ByteView(), false, false, 0, ByteView(), ByteView()};
    ByteView rest = body;
    if (!takeId(rest, toc.elementId) || !rest.has(2)) return toc;
    const uint8_t flags = rest.at(0);
    toc.topLevel = (flags & kTopLevel) != 0;
    toc.ordered = (flags & kOrdered) != 0;
    toc.entryCount = rest.at(1);
    rest = rest.after(2);
    const uint8_t *entriesStart = rest.data();
    for (uint8_t index = 0; index < toc.entryCount; ++index) {
        ByteView id;
        if (!takeId(rest, id)) return toc;  // fewer ids than it states
    }
    toc.entries = ByteView(entriesStart, static_cast<size_t>(rest.data() - entriesStart));
    toc.subFrames = rest;
    toc.wellFormed = true;
    return toc;
}

bool nextTocEntry(ByteView &entries, ByteView &elementId) { return takeId(entries, elementId); }

}  // namespace mp3
