// id3v1_layout.hpp -- the 128-byte ID3v1 trailer: where each field stands, and its fields read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "id3/byte_view.hpp"

namespace mp3 {

constexpr size_t kTrailerSize = 128;
constexpr size_t kTrailerFieldSize = 30;
constexpr size_t kTrailerTitleOffset = 3;
constexpr size_t kTrailerArtistOffset = 33;
constexpr size_t kTrailerAlbumOffset = 63;
constexpr size_t kTrailerYearOffset = 93;
constexpr size_t kTrailerYearSize = 4;
constexpr size_t kTrailerCommentOffset = 97;
// ID3v1.1: a zero byte, then the track, in the comment's last two bytes.
constexpr size_t kTrailerShortCommentSize = 28;
constexpr size_t kTrailerTrackMarkOffset = 125;
constexpr size_t kTrailerTrackOffset = 126;
constexpr size_t kTrailerGenreOffset = 127;

// The fields of a trailer, each up to its first zero byte within its room.
struct TrailerFields {
    ByteView title;
    ByteView artist;
    ByteView album;
    ByteView year;
    ByteView comment;  // all 30 bytes' room; a track's two bytes end it with their zero
    uint8_t track;     // 0 for none
    uint8_t genre;
};

// True when `trailer` is 128 bytes that begin with "TAG".
bool isTrailer(ByteView trailer);

TrailerFields readTrailerFields(ByteView trailer);

}  // namespace mp3
