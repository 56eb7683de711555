// id3v1_keys.cpp -- the keys an ID3v1 trailer's fields give, where the ID3v2 tag gives none.
#include "id3v1_keys.hpp"

#include <cstring>
#include <string>

#include "genre_names.hpp"

namespace mp3s_impl {

namespace {

// Turns the fields of an ID3v1 trailer into key texts through a table with one captureless
// function per key, each giving null for a field that says nothing.
const char *orNull(const char *text) { return text != nullptr && text[0] != '\0' ? text : nullptr; }

}  // namespace

const Id3v1Key kId3v1Keys[kId3v1KeyCount] = {
    {"title", [](const Id3v1Fields &fields, TextPool &) { return orNull(fields.title); }},
    {"artist", [](const Id3v1Fields &fields, TextPool &) { return orNull(fields.artist); }},
    {"album", [](const Id3v1Fields &fields, TextPool &) { return orNull(fields.album); }},
    {"comment", [](const Id3v1Fields &fields, TextPool &) { return orNull(fields.comment); }},
    {"date", [](const Id3v1Fields &fields, TextPool &) { return orNull(fields.year); }},
    {"track",
     [](const Id3v1Fields &fields, TextPool &texts) {
         // Track 0 counts as no track; the digits are made here, so they go into the pool to
         // outlive the temporary string.
         return fields.track > 0 ? texts.copy(std::to_string(fields.track)) : nullptr;
     }},
    {"genre",
     [](const Id3v1Fields &fields, TextPool &) {
         // The cast makes a negative number a huge one, so genreName's range test turns it into
         // null just like 192 or 255.
         return orNull(genreName(static_cast<uint64_t>(fields.genre)));
     }},
};

int id3v1RowOfKey(const char *key) {
    for (size_t row = 0; row < kId3v1KeyCount; ++row) {
        if (std::strcmp(kId3v1Keys[row].key, key) == 0) return static_cast<int>(row);
    }
    return -1;
}

}  // namespace mp3s_impl
