// legacy_decoding.hpp -- decoding texts in a legacy encoding to UTF-8 with iconv.
#pragma once

#include <iconv.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace mp3s_impl {

// The encoding used when neither the tag nor a guess names one.
inline const char *const kFallbackEncoding = "WINDOWS-1252";

// Every function here throws std::bad_alloc when memory runs out, iconv's included, and
// std::system_error when iconv fails to open a converter for another reason than not knowing
// the encoding; such a failure is not remembered, so a later call tries again.

// iconv_open(to, from), or (iconv_t)-1 only when iconv does not know one of the encodings.
iconv_t openConverter(const char *to, const char *from);

// True for encodings whose converter a reset returns to its first state, so that one converter
// can serve text after text; not for UTF-16 and the like, whose byte order outlives a reset.
bool isResettable(const std::string &encoding);

// True when iconv can decode from `encoding`.
bool canDecode(const std::string &encoding);

// iconv's name for a Windows code page, e.g. 1251 -> "CP1251".
std::string encodingForCodePage(uint32_t codePage);

// Bytes that `encoding` cannot decode become U+FFFD, so the result is always UTF-8.
// An encoding iconv does not know decodes as kFallbackEncoding.
std::string decodeToUtf8(std::string_view bytes, const std::string &encoding);

// False, leaving `out` unspecified, when any byte cannot be decoded.
bool decodeStrictly(std::string_view bytes, const std::string &encoding, std::string &out);

}  // namespace mp3s_impl
