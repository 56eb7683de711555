// value_join.hpp -- a key's several values shown as one text, as every writer shows them.
#pragma once

#include <string>
#include <string_view>

namespace mp3s_impl {

// Appends `values` (anything a string_view is made from) to `joined`, "/" between them.
// Throws std::bad_alloc.
template <typename Values>
void joinValues(const Values &values, std::string &joined) {
    bool first = true;
    for (const auto &value : values) {
        if (!first) joined += '/';
        first = false;
        joined += std::string_view(value);
    }
}

}  // namespace mp3s_impl
