// text.hpp -- the face of text/: UTF-8 checks, legacy decoding and the choice of a file's
// display decoding.
// Other folders include this header only.
#pragma once

#include "utf8_validity.hpp"
#include "legacy_decoding.hpp"
#include "display_decoding.hpp"
