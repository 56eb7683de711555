// single_byte_decoding.hpp -- the guess's single-byte code pages decoded from their own tables.
#pragma once

#include <string>
#include <string_view>

#include "code_page_tables.hpp"

namespace mp3s_impl {

// The page of that name (iconv's, or its CPnnnn alias, in any case), or null. Pages whose
// iconv decoding does more than map bytes (Windows-1255 composes its points) are left to iconv.
const SingleByteCodePage *singleByteCodePage(std::string_view encoding);

// The page by its index in kSingleByteCodePages.
const SingleByteCodePage &singleByteCodePageAt(size_t index);

// `bytes` in UTF-8, each byte the page leaves undefined as U+FFFD, as iconv's decoding gives.
std::string decodeSingleByte(const SingleByteCodePage &page, std::string_view bytes);

}  // namespace mp3s_impl
