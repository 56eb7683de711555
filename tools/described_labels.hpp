// described_labels.hpp -- the labels of the keys that a frame's descriptor names.
#pragma once

#include <string>

namespace mp3summary {

// "Comment (Songs-DB_Custom1)" for comment:Songs-DB_Custom1, "Lyrics (...)" for lyrics:...,
// "Text (...)" for TXXX:..., "Link (...)" for WXXX:...; empty for any other key. The
// description is as the key has it: escaping it is the caller's.
std::string describedLabel(const std::string &key);

}  // namespace mp3summary
