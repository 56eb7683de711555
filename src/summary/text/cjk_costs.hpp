// cjk_costs.hpp -- what each two-byte character of the CJK code pages costs, as data.
#pragma once

#include <cstddef>

namespace mp3s_impl {

constexpr unsigned kCjkFirstLead = 0x81;
constexpr unsigned kCjkFirstTrail = 0x40;
constexpr unsigned kCjkTrailCount = 0xFF - kCjkFirstTrail;

struct CjkCodePage {
    const char *name;   // iconv's
    // A row per lead byte from kCjkFirstLead, kCjkTrailCount per row: 'A' + bits the character
    // costs, from how often the words of its language hold it; '.' where the page has none.
    const char *costs;
};

extern const CjkCodePage kCjkCodePages[];
extern const size_t kCjkCodePageCount;

}  // namespace mp3s_impl
