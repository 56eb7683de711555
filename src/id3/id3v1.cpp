// id3v1.cpp -- the 128-byte ID3v1 trailer: title, artist, comment, album and genre.
#include <cstring>

#include "id3/id3v1_layout.hpp"
#include "id3/property_list.hpp"
#include "reader/host_calls.hpp"

using namespace mp3;

namespace {

constexpr size_t kFieldSize = kTrailerFieldSize;
constexpr int32_t kPropertyCount = 2;  // "Album", then "Genre"

// A 31-byte zero-filled block holding one 30-byte field, all of it unchanged.
char *copyField(ReaderContext *context, const uint8_t *trailer, size_t offset) {
    uint8_t *block = hostBytes(context, kFieldSize + 1);
    if (block != nullptr) std::memcpy(block, trailer + offset, kFieldSize);
    return reinterpret_cast<char *>(block);
}

char *copyName(ReaderContext *context, const char (&name)[6]) {
    uint8_t *block = hostBytes(context, sizeof(name));
    if (block != nullptr) std::memcpy(block, name, sizeof(name) - 1);
    return reinterpret_cast<char *>(block);
}

}  // namespace

extern "C" MP3READER_API int32_t mp3ExtractFix128Tag(ReaderContext *context) {
    if (!streamSeek(context, -static_cast<int64_t>(kTrailerSize), kSeekFromEnd)) return 0;

    // Bytes the stream does not deliver stay zero; the count is not checked.
    uint8_t trailer[kTrailerSize + 1] = {};
    streamRead(context, trailer, kTrailerSize);
    if (std::memcmp(trailer, "TAG", 3) != 0) return 1;

    SummaryInfo &summary = context->summary;
    // Each result is stored before it is tested, so a failure leaves null behind.
    summary.title = copyField(context, trailer, kTrailerTitleOffset);
    if (summary.title == nullptr) return 0;
    summary.author = copyField(context, trailer, kTrailerArtistOffset);
    if (summary.author == nullptr) return 0;

    if (!createPropertyList(context, kPropertyCount)) return 0;
    UserDefEntry *entries = summary.userDefs->entries;

    UserDefEntry &album = entries[0];
    album.kind = 1;
    album.valueType = MP3_VALUE_STRING;
    album.value.string = copyField(context, trailer, kTrailerAlbumOffset);
    if (album.value.string == nullptr) return 0;
    album.name = copyName(context, "Album");
    if (album.name == nullptr) return 0;

    summary.comments = copyField(context, trailer, kTrailerCommentOffset);
    if (summary.comments == nullptr) return 0;

    UserDefEntry &genre = entries[1];
    genre.kind = 1;
    genre.valueType = MP3_VALUE_INTEGER;
    genre.value.number = trailer[kTrailerGenreOffset];
    genre.name = copyName(context, "Genre");
    if (genre.name == nullptr) return 0;

    context->fromV1 = 1;
    context->summaryReady = 1;
    return 1;
}
