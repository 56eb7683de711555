// legacy_decoding.hpp -- decoding texts in a legacy encoding to UTF-8 with iconv.
#pragma once

#include <cstdint>
#include <string>

namespace mp3summary {

// The encoding used when neither the tag nor a guess names one.
inline const char *const kFallbackEncoding = "WINDOWS-1252";

// True when iconv can decode from `encoding`.
bool canDecode(const std::string &encoding);

// iconv's name for a Windows code page, e.g. 1251 -> "CP1251".
std::string encodingForCodePage(uint32_t codePage);

// Bytes that `encoding` cannot decode become U+FFFD, so the result is always UTF-8.
std::string decodeToUtf8(const std::string &bytes, const std::string &encoding);

}  // namespace mp3summary
