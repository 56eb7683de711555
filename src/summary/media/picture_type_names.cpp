// picture_type_names.cpp -- the ID3 picture types, 0 to 20. Data only, in type order.
#include "picture_type_names.hpp"

namespace mp3s_impl {

const char *const kPictureTypeNames[kPictureTypeNameCount] = {
    "other",
    "file_icon",
    "other_file_icon",
    "front_cover",
    "back_cover",
    "leaflet",
    "media",
    "lead_artist",
    "artist",
    "conductor",
    "band",
    "composer",
    "lyricist",
    "recording_location",
    "during_recording",
    "during_performance",
    "screen_capture",
    "bright_coloured_fish",
    "illustration",
    "band_logo",
    "publisher_logo",
};

}  // namespace mp3s_impl
