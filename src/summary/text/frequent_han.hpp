// frequent_han.hpp -- the Han characters that count as common when a CJK decoding is judged.
#pragma once

namespace mp3s_impl {

// UTF-8 strings of characters; a character may stand more than once.
extern const char *const kFrequentHan;
extern const char *const kFrequentJapaneseKanji;

}  // namespace mp3s_impl
