// property_list.hpp -- the summary's property list: creating it, appending to it, releasing it.
#pragma once

#include "mp3reader.h"

namespace mp3 {

// Creates the summary's list from allocateArray: the header first, then, when
// entryCount is above 0, an array of that many zero-filled entries, counted at
// once, for the caller to fill in. False when the host refuses either; what
// was obtained stays in the summary for the release.
bool createPropertyList(ReaderContext *context, int32_t entryCount);

// The ID3v2 path's list, created empty on its first property when the
// summary has none. False when the host refuses the header.
bool ensurePropertyList(ReaderContext *context);

// Appends an entry (kind 1, string, null value and name) and returns it, or
// null when the array cannot grow; the list is then unchanged.
UserDefEntry *appendProperty(ReaderContext *context);

// Returns every entry's value and name, the entry array and the header, and
// sets each pointer to null; an integer value is no block and stays.
void releasePropertyList(ReaderContext *context);

}  // namespace mp3
