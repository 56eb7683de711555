// field_list.cpp -- splitting --fields (and the other comma lists), and the table's default columns.
#include "field_list.hpp"

#include <algorithm>

namespace mp3summary {

std::vector<std::string> splitAtCommas(const std::string &text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // There is at least one piece: an empty text gives one empty piece, and "a," gives "a" and
        // an empty one.
        pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return pieces;
        start = comma + 1;
    }
}

// An empty list needs no test of its own, as it splits into one empty name. `fields` is
// overwritten even when the result is false.
bool parseFieldList(const std::string &text, std::vector<std::string> &fields) {
    fields = splitAtCommas(text);
    return std::none_of(fields.begin(), fields.end(), [](const std::string &name) { return name.empty(); });
}

std::vector<std::string> tableColumns(const std::vector<std::string> &chosen) {
    std::vector<std::string> columns = chosen;
    if (columns.empty()) {
        columns = {"file",  "status", "error", "title", "artist",         "album",         "album_artist",
                   "date",  "track",  "disc",  "genre", "audio.duration", "audio.bitrate"};
    }
    const auto has = [&](const char *name) { return std::find(columns.begin(), columns.end(), name) != columns.end(); };
    // Choosing "file,title" gives file, title, fileBytes; a fileBytes already chosen keeps its
    // place, and "title" alone gains nothing.
    if (has("file") && !has("fileBytes")) columns.emplace_back("fileBytes");
    return columns;
}

}  // namespace mp3summary
