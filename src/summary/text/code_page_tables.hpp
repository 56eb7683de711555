// code_page_tables.hpp -- the single-byte code pages that a guess chooses among, as data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mp3s_impl {

struct SingleByteCodePage {
    const char *name;       // iconv's name, the one results report
    uint16_t upper[128];    // bytes 0x80-0xFF as code points; 0 where the page defines none
    uint8_t letterCase[256];  // 1 a lower-case letter, 2 an upper-case one, 0 anything else
};

// Room enough for the pages, for arrays a page each.
constexpr size_t kMostSingleBytePages = 16;

extern const SingleByteCodePage kSingleByteCodePages[];
extern const size_t kSingleByteCodePageCount;

}  // namespace mp3s_impl
