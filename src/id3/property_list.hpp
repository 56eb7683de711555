// property_list.hpp -- the summary's property list and its growing entry array.
#pragma once

#include "mp3reader.h"

namespace mp3 {

// Creates the list when the summary has none. False when the host refuses.
bool ensurePropertyList(ReaderContext *context);

// Appends an entry (kind 1, string, null value and name) and returns it, or
// null when the array cannot grow; the list is then unchanged.
UserDefEntry *appendProperty(ReaderContext *context);

}  // namespace mp3
