// common_keys.hpp -- the keys people know tags by, and the frames they come from.
#pragma once

#include <cstddef>

namespace mp3s_impl {

struct CommonKey {
    const char *key;          // lower case, as media tools name it
    const char *frame;        // the ID3v2 frame that gives it, or null when no frame does alone
    const char *secondFrame;  // a frame that gives it when the first is absent, or null
};

constexpr size_t kCommonKeyCount = 16;
extern const CommonKey kCommonKeys[kCommonKeyCount];

// Indexes into kCommonKeys of the keys that the merge fills from more than frames.
enum CommonKeyIndex : size_t {
    kTitleKey = 0,
    kArtistKey = 1,
    kAlbumKey = 2,
    kGenreKey = 5,
    kDateKey = 6,
    kTrackKey = 7,
    kCommentKey = 9,
    kLanguageKey = 14,
};

}  // namespace mp3s_impl
