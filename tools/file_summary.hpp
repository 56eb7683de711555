// file_summary.hpp -- what the tool keeps of one file's summary, and of a file it could not read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mp3summary {

struct Property {
    std::optional<std::string> name;  // absent when the reader gave a null name
    int32_t type = 0;                 // MP3_VALUE_STRING, MP3_VALUE_INTEGER or what the reader said
    std::optional<std::string> text;  // MP3_VALUE_STRING: absent when null
    uint64_t number = 0;              // MP3_VALUE_INTEGER
};

struct Summary {
    uint32_t codePage = 0;
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> comments;
    std::vector<Property> properties;  // in list order
};

struct FileResult {
    std::string path;
    bool ok = false;
    std::string error;  // why the file could not be read, when !ok
    Summary summary;
    std::string output;  // the file's text in the chosen form, made where it was read
};

}  // namespace mp3summary
