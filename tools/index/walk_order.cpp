// walk_order.cpp -- a byte comparison that puts '/' before every other byte.
#include "walk_order.hpp"

namespace mp3summary {

namespace {

unsigned rank(char byte) { return byte == '/' ? 0u : static_cast<unsigned char>(byte) + 1u; }

}  // namespace

bool walksBefore(std::string_view left, std::string_view right) {
    const size_t common = left.size() < right.size() ? left.size() : right.size();
    for (size_t index = 0; index < common; ++index) {
        if (left[index] != right[index]) return rank(left[index]) < rank(right[index]);
    }
    return left.size() < right.size();
}

}  // namespace mp3summary
