// human_output.cpp -- aligned labels and values, genre names, escaped control characters.
#include "human_output.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "control_escape.hpp"
#include "genre_names.hpp"
#include "mp3reader.h"
#include "utf8_validity.hpp"

namespace mp3summary {

namespace {

std::string shownText(const std::optional<std::string> &text) {
    return text ? escapeControls(*text) : std::string();
}

std::string shownValue(const Property &property) {
    if (property.type == MP3_VALUE_INTEGER) {
        std::string value = std::to_string(property.number);
        const char *genre = property.name && *property.name == "Genre"
                                ? genreName(property.number)
                                : nullptr;
        if (genre != nullptr) value += std::string(" (") + genre + ")";
        return value;
    }
    if (property.type != MP3_VALUE_STRING) {
        return "(value of unknown type " + std::to_string(property.type) + ")";
    }
    return shownText(property.text);
}

}  // namespace

std::string humanBlock(const FileResult &result) {
    const Summary &summary = result.summary;
    std::vector<std::pair<std::string, std::string>> rows = {
        {"Title", shownText(summary.title)},
        {"Author", shownText(summary.author)},
        {"Comments", shownText(summary.comments)},
        {"Code page", std::to_string(summary.codePage)},
    };
    for (const Property &property : summary.properties) {
        rows.emplace_back(property.name ? escapeControls(*property.name) : "(no name)",
                          shownValue(property));
    }
    size_t width = 0;
    for (const auto &row : rows) width = std::max(width, codePointCount(row.first));

    std::string out = escapeControls(result.path) + "\n";
    for (const auto &row : rows) {
        out += "  " + row.first + ":";
        if (!row.second.empty()) {
            out += std::string(width - codePointCount(row.first) + 1, ' ') + row.second;
        }
        out += "\n";
    }
    return out;
}

}  // namespace mp3summary
