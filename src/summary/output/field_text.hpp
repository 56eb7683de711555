// field_text.hpp -- one member of a result's JSON, by its name, as a line of text.
#pragma once

#include <cstddef>
#include <string_view>

#include "file/file.hpp"

namespace mp3s_impl {

// The text of the field `name` (see FieldName): a string as it is, a number as the JSON writes
// it, true or false, a list of strings joined with "/", an object or a list of objects as its
// JSON; null for a member the file does not have, a null and a name of nothing. The text is the
// result's, in `result.fieldText` when it had to be made. Throws std::bad_alloc.
const char *fieldText(Mp3sResult &result, std::string_view name, const char *fileName,
                      size_t fileNameLength);

}  // namespace mp3s_impl
