// utf8_validity.hpp -- whether a byte string is well-formed UTF-8, and where it stops being so.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mp3s_impl {

// Rejects overlong forms, surrogates and code points above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// When `bytes` is valid UTF-8 except for a last sequence cut short at its end (a lead byte
// and fewer continuation bytes than it announces), the length without that sequence;
// otherwise bytes.size() when valid and npos when not.
size_t withoutCutSequence(std::string_view bytes);

// The length of the valid sequence at the start of `bytes`, or 0 when none starts there.
size_t sequenceLength(std::string_view bytes);

// UTF-8 with a few bad bytes: at least one well-formed multi-byte sequence, and at least twice
// as many such sequences as bytes that start none. A text that is not is read as a legacy encoding.
bool isMostlyUtf8(std::string_view bytes);

// The text with each byte that starts no well-formed sequence replaced by U+FFFD.
std::string withReplacementCharacters(std::string_view bytes);

}  // namespace mp3s_impl
