// tag_labels.cpp -- data only: each key of the library's key table and its label, in the table's order.
#include "tag_labels.hpp"

namespace mp3summary {

namespace {

// Pairs tag keys with the words shown for them, in one constant array that two functions read.
// labelForKey goes from a key to its label by searching the rows, and labelledKey goes from a
// position to the key in that row, so a caller can step through the keys from 0 until it gets
// null. Nothing here changes at run time, so calls need no order and no lock.
struct KeyLabel {
    const char *key;
    const char *label;
};

// A row's place is its index in labelledKey, so a row put in the middle moves the index of those
// after it. Keys must stay unique: labelForKey stops at the first match and would not reach a
// second row's label.
const KeyLabel kLabels[] = {
    {"title", "Title"},
    {"subtitle", "Subtitle"},
    {"grouping", "Grouping"},
    {"artist", "Artist"},
    {"album_artist", "Album artist"},
    {"conductor", "Conductor"},
    {"remixer", "Remixer"},
    {"composer", "Composer"},
    {"lyricist", "Lyricist"},
    {"original_artist", "Original artist"},
    {"original_lyricist", "Original lyricist"},
    {"album", "Album"},
    {"original_album", "Original album"},
    {"genre", "Genre"},
    {"date", "Date"},
    {"original_date", "Original date"},
    {"release_date", "Release date"},
    {"track", "Track"},
    {"track_total", "Tracks"},
    {"disc", "Disc"},
    {"disc_total", "Discs"},
    {"comment", "Comment"},
    {"lyrics", "Lyrics"},
    {"publisher", "Publisher"},
    {"copyright", "Copyright"},
    {"encoded_by", "Encoded by"},
    {"encoder_settings", "Encoder settings"},
    {"language", "Language"},
    {"bpm", "BPM"},
    {"isrc", "ISRC"},
    {"media", "Media"},
    {"mood", "Mood"},
    {"initial_key", "Key"},
    {"length", "Length (ms)"},
    {"compilation", "Compilation"},
    {"title_sort", "Title sort"},
    {"artist_sort", "Artist sort"},
    {"album_sort", "Album sort"},
    {"album_artist_sort", "Album artist sort"},
    {"composer_sort", "Composer sort"},
    {"rating", "Rating"},
    {"play_count", "Play count"},
    {"musicbrainz_trackid", "MusicBrainz track"},
    {"musicbrainz_albumid", "MusicBrainz album"},
    {"musicbrainz_artistid", "MusicBrainz artist"},
    {"musicbrainz_albumartistid", "MusicBrainz album artist"},
    {"musicbrainz_releasegroupid", "MusicBrainz release group"},
    {"musicbrainz_releasetrackid", "MusicBrainz release track"},
    {"musicbrainz_workid", "MusicBrainz work"},
    {"acoustid_id", "AcoustID"},
    {"replaygain_track_gain", "Track gain"},
    {"replaygain_track_peak", "Track peak"},
    {"replaygain_album_gain", "Album gain"},
    {"replaygain_album_peak", "Album peak"},
    {"involved_people", "Involved people"},
    {"musicians", "Musicians"},
    {"podcast", "Podcast"},
    {"podcast_description", "Podcast description"},
    {"podcast_url", "Podcast feed"},
    {"podcast_id", "Podcast ID"},
    {"podcast_category", "Podcast category"},
    {"podcast_keywords", "Podcast keywords"},
    {"artist_url", "Artist page"},
    {"source_url", "Source page"},
    {"file_url", "File page"},
    {"commercial_url", "Shop page"},
    {"copyright_url", "Copyright page"},
    {"radio_url", "Radio page"},
    {"payment_url", "Payment page"},
    {"publisher_url", "Publisher page"},
};

}  // namespace

// Compares whole keys with case counting: "track_total" gives "Tracks", "Track_Total" gives null.
// Callers must handle null for a key without a row. The label is a string literal, so it stays
// valid for the whole run and is not to be freed.
const char *labelForKey(const std::string &key) {
    for (const KeyLabel &row : kLabels) {
        if (key == row.key) return row.label;
    }
    return nullptr;
}

// The bound comes from the array's own size, so an added row is covered with no count to update.
// Index 0 gives "title"; the first index past the last row gives null.
const char *labelledKey(size_t index) {
    return index < sizeof kLabels / sizeof kLabels[0] ? kLabels[index].key : nullptr;
}

}  // namespace mp3summary
