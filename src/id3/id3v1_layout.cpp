// id3v1_layout.cpp -- the 128-byte ID3v1 trailer's fields.
#include "id3/id3v1_layout.hpp"

#include <cstring>

namespace mp3 {

namespace {

// findZero gives the view's size when there is no zero, so a completely filled field keeps its
// whole room.
ByteView field(ByteView trailer, size_t offset, size_t size) {
    const ByteView room = trailer.after(offset).first(size);
    return room.first(room.findZero());
}

}  // namespace

bool isTrailer(ByteView trailer) {
    return trailer.size() == kTrailerSize && std::memcmp(trailer.data(), "TAG", 3) == 0;
}

// Expects a trailer that isTrailer has accepted; neither size nor "TAG" is tested here.
TrailerFields readTrailerFields(ByteView trailer) {
    TrailerFields fields{};
    fields.title = field(trailer, kTrailerTitleOffset, kTrailerFieldSize);
    fields.artist = field(trailer, kTrailerArtistOffset, kTrailerFieldSize);
    fields.album = field(trailer, kTrailerAlbumOffset, kTrailerFieldSize);
    fields.year = field(trailer, kTrailerYearOffset, kTrailerYearSize);
    fields.comment = field(trailer, kTrailerCommentOffset, kTrailerFieldSize);
    // Bytes 125 and 126 holding 0 and 7 mean track 7. A non-zero byte 125 belongs to a 30-byte
    // comment, so there is no track.
    const bool hasTrack =
        trailer.at(kTrailerTrackMarkOffset) == 0 && trailer.at(kTrailerTrackOffset) != 0;
    fields.track = hasTrack ? trailer.at(kTrailerTrackOffset) : 0;
    fields.genre = trailer.at(kTrailerGenreOffset);
    return fields;
}

}  // namespace mp3
