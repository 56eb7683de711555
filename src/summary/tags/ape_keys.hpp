// ape_keys.hpp -- the keys of APE items, as the keys that ID3 frames give.
#pragma once

#include <cstddef>

namespace mp3s_impl {

struct ApeKey {
    const char *item;  // the item's key, lower case; matched without regard to case
    const char *key;   // the tag key it gives
};

constexpr size_t kApeKeyCount = 27;
extern const ApeKey kApeKeys[kApeKeyCount];

// Items whose keys start with these give their key in lower case (REPLAYGAIN_TRACK_GAIN,
// MUSICBRAINZ_TRACKID, ...).
constexpr const char *kApeKeyPrefixes[] = {"replaygain_", "musicbrainz_"};

}  // namespace mp3s_impl
