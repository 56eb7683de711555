// table_order.hpp -- a table with a row for each value of an enum, checked at compile time to
// hold them all in the enum's order, so that a value can index it.
#pragma once

#include <cstddef>

namespace mp3s_impl {

template <typename Row, size_t N, typename Key>
constexpr bool inKeyOrder(const Row (&rows)[N], Key Row::*key, Key last) {
    size_t index = 0;
    for (const Row &row : rows) {
        if (static_cast<size_t>(row.*key) != index++) return false;
    }
    return index == static_cast<size_t>(last) + 1;
}

}  // namespace mp3s_impl
