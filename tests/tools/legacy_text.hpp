// legacy_text.hpp -- the tests' own conversions between UTF-8 and legacy encodings, with iconv.
#pragma once

#include <string>

namespace mp3e2e {

// `utf8` written in `encoding` (e.g. "CP1251", "SHIFT_JIS"), as an old tagger stored it.
std::string encodeLegacy(const std::string &utf8, const std::string &encoding);

// `bytes` read as `encoding`, in UTF-8; empty when iconv cannot convert them.
std::string decodeLegacy(const std::string &bytes, const std::string &encoding);

bool isUtf8(const std::string &bytes);

}  // namespace mp3e2e
