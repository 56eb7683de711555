// picture_type_names.hpp -- the ID3 picture types by number, in snake case.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mp3s_impl {

constexpr size_t kPictureTypeNameCount = 21;
extern const char *const kPictureTypeNames[kPictureTypeNameCount];

// The name of type `code`; "other" for a number past the list.
inline const char *pictureTypeName(uint32_t code) {
    return code < kPictureTypeNameCount ? kPictureTypeNames[code] : kPictureTypeNames[0];
}

}  // namespace mp3s_impl
