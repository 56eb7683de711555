// encoding_guess.hpp -- guessing the legacy encoding of a file's texts with uchardet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mp3s_impl {

// One guess for all the texts together, since a single title is often too short to tell;
// kFallbackEncoding when uchardet cannot tell or names an encoding iconv does not know.
// Throws std::bad_alloc when uchardet or iconv runs out of memory.
// Every CJK code page that decodes all the texts cleanly competes with the guess, and the one
// whose characters are most the common ones of its script wins (a tie keeps a CJK guess; a
// single-byte guess loses only to a share of 90% or more): short Korean texts are otherwise
// often taken for Chinese, and short CJK texts for Windows-1252.
std::string guessEncoding(const std::vector<std::string_view> &texts);

// The share, from 0 to 1, of the non-ASCII characters of `utf8` that are common in the script
// of `encoding`'s language; letters of another script and rare characters count against it,
// punctuation and symbols not at all. 0 for an encoding that is not a CJK one.
double commonCharacterShare(std::string_view utf8, const std::string &encoding);

// True for the CJK multi-byte code pages and their aliases (SHIFT_JIS, GB18030, EUC-KR, ...).
bool isCjkEncoding(const std::string &encoding);

}  // namespace mp3s_impl
