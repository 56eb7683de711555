// media.hpp -- the face of media/: a tag's pictures and chapters, and the picture types' names.
// Other folders include this header only.
#pragma once

#include "tag_media.hpp"
#include "picture_type_names.hpp"
