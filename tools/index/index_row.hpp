// index_row.hpp -- one file's rows in the index, made from its result while it is read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "file_identity.hpp"
#include "mp3summary.hpp"

namespace mp3summary {

struct IndexRow {
    struct Tag {
        std::string key;
        std::vector<std::string> values;
    };
    struct Picture {
        std::string type;
        std::optional<std::string> mime;
        uint64_t bytes = 0;
        uint32_t width = 0;  // 0: not known
        uint32_t height = 0;
        std::optional<std::string> description;
    };
    struct Chapter {
        std::optional<std::string> id;
        uint32_t startMs = 0;
        uint32_t endMs = 0;
        std::optional<std::string> title;
    };

    std::string name;       // the path's bytes, as walked
    std::string shownName;  // the same as UTF-8, a byte that is not UTF-8 as U+FFFD
    FileIdentity identity;
    std::string status;
    std::optional<std::string> error;
    std::optional<std::string> encoding;
    std::optional<double> duration;
    std::optional<int64_t> bitrate;
    std::optional<int64_t> sampleRate;
    std::optional<int64_t> channels;
    std::string tagTypes;  // joined with "/"
    std::string json;      // the --json line, without its newline
    std::vector<Tag> tags;
    std::vector<Picture> pictures;
    std::vector<Chapter> chapters;
};

// The row of `result`, read from the file `name` that had `identity` when opened. False when
// memory ran out making the JSON.
bool makeIndexRow(mp3s::Result &result, const std::string &name, const FileIdentity &identity, IndexRow &row);

// `name` with each byte that is not UTF-8 as U+FFFD.
std::string shownName(const std::string &name);

}  // namespace mp3summary
