// id3v1_keys.hpp -- the keys an ID3v1 trailer's fields give, where the ID3v2 tag gives none.
#pragma once

#include <cstddef>

#include "tag_merge.hpp"
#include "bytes/bytes.hpp"

namespace mp3s_impl {

struct Id3v1Key {
    const char *key;
    // The field's text, kept in `texts` where it is made; null when the field is empty.
    const char *(*text)(const Id3v1Fields &fields, TextPool &texts);
};

constexpr size_t kId3v1KeyCount = 7;
extern const Id3v1Key kId3v1Keys[kId3v1KeyCount];

// The row of kId3v1Keys for `key`, or -1.
int id3v1RowOfKey(const char *key);

}  // namespace mp3s_impl
