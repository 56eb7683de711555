// walk_order.hpp -- names in the order the folder walk gives them: each folder's entries by
// name, a folder's files right after its name ("a/x" before "a.mp3"), as '/' were the lowest byte.
#pragma once

#include <string_view>

namespace mp3summary {

bool walksBefore(std::string_view left, std::string_view right);

}  // namespace mp3summary
