// stored_fields.hpp -- the fields of a stored --json line by the names --fields, --csv and
// --format take, the same texts the library gives for a file it has just read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mp3summary {

// A field as one text: a string as it is, a number or true/false as written, a list of strings
// joined with "/", a list or an object as its JSON text; nothing for an absent field or a null.
std::optional<std::string> storedFieldText(std::string_view line, std::string_view name);

// The line with only the members `fields` name, in its own order and shape, as --fields makes it.
std::string storedJsonFields(std::string_view line, const std::vector<std::string> &fields);

}  // namespace mp3summary
