// tag_labels.cpp -- data only: each common key and its label, in the library's key order.
#include "tag_labels.hpp"

namespace mp3summary {

namespace {

struct KeyLabel {
    const char *key;
    const char *label;
};

const KeyLabel kLabels[] = {
    {"title", "Title"},
    {"artist", "Artist"},
    {"album", "Album"},
    {"album_artist", "Album artist"},
    {"composer", "Composer"},
    {"genre", "Genre"},
    {"date", "Date"},
    {"track", "Track"},
    {"disc", "Disc"},
    {"comment", "Comment"},
    {"lyrics", "Lyrics"},
    {"publisher", "Publisher"},
    {"copyright", "Copyright"},
    {"encoded_by", "Encoded by"},
    {"language", "Language"},
    {"bpm", "BPM"},
};

}  // namespace

const char *labelForKey(const std::string &key) {
    for (const KeyLabel &row : kLabels) {
        if (key == row.key) return row.label;
    }
    return nullptr;
}

}  // namespace mp3summary
