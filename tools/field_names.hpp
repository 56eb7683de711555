// field_names.hpp -- whether a name stands for a field, and the known names closest to one that does not.
#pragma once

#include <string>
#include <string_view>

namespace mp3summary {

// A name libmp3summary knows (mp3sFieldName): a member, "audio.NAME", a common key, a key that
// a frame names ("TXXX:MOOD", "comment:DESC", "TXYZ"), or one of these keys after "tags." or
// "values.".
bool knownField(std::string_view name);

// True for a member that is true or false ("ok", "front_cover", "audio.vbr").
bool isBooleanField(std::string_view name);

// True when `name` followed by ':' begins a key that a frame names by its description
// ("TXXX", "tags.comment"), so that the ':' belongs to the name.
bool takesDescription(std::string_view name);

// The usage error for a name that is not known, as "unknown field 'artst' in --fields; the
// closest known: artist, artist_sort"; empty for a known name. `where` says where it was given.
std::string unknownFieldError(std::string_view name, std::string_view where);

}  // namespace mp3summary
