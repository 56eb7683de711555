// ape_keys.cpp -- APE item keys and the tag keys they give. Data only.
#include "ape_keys.hpp"

namespace mp3s_impl {

// Maps APE item keys to tag keys; keyOf takes the first row equal to the lower-cased item key, so
// an entry with a capital would never match. Several items may share a key, as "label" and
// "publisher" do. Fewer rows than kApeKeyCount would leave null pointers for that comparison.
const ApeKey kApeKeys[kApeKeyCount] = {
    {"title", "title"},
    {"subtitle", "subtitle"},
    {"artist", "artist"},
    {"album artist", "album_artist"},
    {"albumartist", "album_artist"},
    {"album", "album"},
    {"year", "date"},
    {"track", "track"},
    {"disc", "disc"},
    {"genre", "genre"},
    {"comment", "comment"},
    {"composer", "composer"},
    {"conductor", "conductor"},
    {"lyricist", "lyricist"},
    {"lyrics", "lyrics"},
    {"publisher", "publisher"},
    {"label", "publisher"},
    {"copyright", "copyright"},
    {"isrc", "isrc"},
    {"language", "language"},
    {"bpm", "bpm"},
    {"media", "media"},
    {"mood", "mood"},
    {"encoded by", "encoded_by"},
    {"encoder", "encoder_settings"},
    {"compilation", "compilation"},
    {"acoustid_id", "acoustid_id"},
};

}  // namespace mp3s_impl
