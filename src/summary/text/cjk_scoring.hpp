// cjk_scoring.hpp -- what a text costs, in bits, read in a CJK code page.
#pragma once

#include <cstdint>
#include <string_view>

#include "cjk_costs.hpp"

namespace mp3s_impl {

// The sum of its two-byte characters' costs; kCjkUnfit when a byte is no part of a character
// of the page. One pass, no allocation.
constexpr uint32_t kCjkUnfit = UINT32_MAX;
uint32_t cjkCost(const CjkCodePage &page, std::string_view text);

}  // namespace mp3s_impl
