// common_keys.cpp -- data only: the common keys in their output order. The title comes from the
// summary's title and the comment from its comments, so their frames are not properties.
#include "common_keys.hpp"

namespace mp3s_impl {

const CommonKey kCommonKeys[kCommonKeyCount] = {
    {"title", "TIT2", nullptr},
    {"artist", "TPE1", nullptr},
    {"album", "TALB", nullptr},
    {"album_artist", "TPE2", nullptr},
    {"composer", "TCOM", nullptr},
    {"genre", "TCON", nullptr},
    {"date", "TDRC", "TYER"},
    {"track", "TRCK", nullptr},
    {"disc", "TPOS", nullptr},
    {"comment", "COMM", nullptr},
    {"lyrics", "USLT", nullptr},
    {"publisher", "TPUB", nullptr},
    {"copyright", "TCOP", nullptr},
    {"encoded_by", "TENC", nullptr},
    {"language", "TLAN", nullptr},
    {"bpm", "TBPM", nullptr},
};

}  // namespace mp3s_impl
