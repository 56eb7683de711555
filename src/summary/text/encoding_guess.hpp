// encoding_guess.hpp -- guessing the legacy encoding of a file's texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mp3s_impl {

// One guess for all the texts together, since a single title is often too short to tell: the
// single-byte and CJK code pages that fit every text compete by what their languages' letter
// and character statistics make of the texts, Windows-1252 ahead by a margin; uchardet's guess
// only when no page fits, and Windows-1252 when it cannot tell either.
// Allocates nothing unless it has to ask uchardet, which throws std::bad_alloc when it runs out
// of memory.
std::string guessEncoding(const std::string_view *texts, size_t count);

// The share, from 0 to 1, of the non-ASCII characters of `utf8` that are common in the script
// of `encoding`'s language; letters of another script and rare characters count against it,
// punctuation and symbols not at all. 0 for an encoding that is not a CJK one.
double commonCharacterShare(std::string_view utf8, const std::string &encoding);

// True for the CJK multi-byte code pages and their aliases (SHIFT_JIS, GB18030, EUC-KR, ...).
bool isCjkEncoding(const std::string &encoding);

}  // namespace mp3s_impl
