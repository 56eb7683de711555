// human_output.hpp -- the person-readable forms of one file's result.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mp3summary.hpp"

namespace mp3summary {

// A header line with the path, then one aligned "Label: value" line per tag: the common
// keys under short labels (Title, Artist, ...), then the other keys as they are. A file
// without tags shows "(no tag)". Then the audio's line ("Audio: 3:25.4, 245 kb/s VBR, ..."),
// when a first frame was found. Control characters are shown escaped.
std::string humanBlock(const std::string &path, const mp3s::Result &result);

// What that block shows of a file, wherever it comes from (a result, a stored line); the
// views live as long as their owner.
struct HumanView {
    std::vector<std::pair<std::string, std::string>> tags;  // key, value (values joined), in order
    std::optional<mp3s::Audio> audio;
    std::vector<mp3s::Picture> pictures;
    std::vector<mp3s::Chapter> chapters;
};
std::string humanBlock(const std::string &path, const HumanView &view);

// With --fields: the header line, then one "Label: value" line per field but file, in the
// order given, the common keys under their labels, an absent field empty.
std::string fieldsBlock(const std::string &path, mp3s::Result &result, const std::vector<std::string> &fields);
// The same with each field's text from `field`.
using FieldTextOf = std::function<std::optional<std::string>(const std::string &name)>;
std::string fieldsBlock(const std::string &path, const FieldTextOf &field, const std::vector<std::string> &fields);

// The reader's own summary, as --raw shows it: Title, Author, Comments, Code page, then
// every property in list order, the ID3v1 genre name beside its number.
std::string rawBlock(const std::string &path, const mp3s::Result &result);

}  // namespace mp3summary
