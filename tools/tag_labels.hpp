// tag_labels.hpp -- the short labels of the common keys in the person-readable output.
#pragma once

#include <string>

namespace mp3summary {

// "Title" for title, "Album artist" for album_artist, ...; null for a key that has none.
const char *labelForKey(const std::string &key);

// The common keys in the library's order, one by one; null past the last.
const char *labelledKey(size_t index);

}  // namespace mp3summary
