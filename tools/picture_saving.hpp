// picture_saving.hpp -- a picture's bytes written into the folder of --save-pictures, never over a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "mp3summary.hpp"

namespace mp3summary {

// The name part of a saved picture: the file's last path component without a final
// ".mp3" (any case); never empty, never a path.
std::string pictureBaseName(const std::string &path);

// The TYPE part of a saved picture's name: "front_cover", or "front_cover.partial" for one
// the file's end cut short.
std::string pictureKindName(std::string_view type, bool truncated);

// A picture held in the tag with bytes to it: neither a link (its URL is in the JSON) nor empty.
bool worthSaving(const mp3s::Picture &picture);

// Writes `size` bytes to NAME.TYPE.EXT in the folder open as `folderFd`, or NAME.TYPE.N.EXT
// with the first N from 2 that is free: an existing file is never replaced, and no name
// leaves the folder. True with the name used in `savedName`; false with the reason in `error`.
bool savePicture(int folderFd, const std::string &baseName, const std::string &typeName,
                 const std::string &extension, const void *data, size_t size, std::string &savedName,
                 std::string &error);

}  // namespace mp3summary
