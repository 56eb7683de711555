// tags.hpp -- the face of tags/: the tag readers (ID3v2, appended, APE, Lyrics3, ID3v1), the
// merge of their keys, and the keys' names, genres and joined values.
// Other folders include this header only.
#pragma once

#include "tag_reading.hpp"
#include "following_tag.hpp"
#include "ape_reading.hpp"
#include "trailing_tags.hpp"
#include "tag_frames.hpp"
#include "tag_merge.hpp"
#include "common_keys.hpp"
#include "genre_names.hpp"
#include "value_join.hpp"
