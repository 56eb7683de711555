// json_output.cpp -- one file's summary as a JSON object, written with nlohmann::json.
#include "json_output.hpp"

#include <nlohmann/json.hpp>

#include "mp3reader.h"

namespace mp3summary {

namespace {

using Json = nlohmann::ordered_json;

Json textOrNull(const std::optional<std::string> &text) {
    return text ? Json(*text) : Json(nullptr);
}

}  // namespace

std::string jsonLine(const FileResult &result) {
    Json object;
    object["file"] = result.path;
    object["ok"] = result.ok;
    if (!result.ok) {
        object["error"] = result.error;
    } else {
        const Summary &summary = result.summary;
        object["codePage"] = summary.codePage;
        object["title"] = textOrNull(summary.title);
        object["author"] = textOrNull(summary.author);
        object["comments"] = textOrNull(summary.comments);
        Json properties = Json::array();
        for (const Property &property : summary.properties) {
            Json entry;
            entry["name"] = textOrNull(property.name);
            entry["type"] = property.type;
            if (property.type == MP3_VALUE_INTEGER) {
                entry["value"] = property.number;
            } else {
                entry["value"] = textOrNull(property.text);
            }
            properties.push_back(std::move(entry));
        }
        object["properties"] = std::move(properties);
    }
    // A file name need not be UTF-8; its bad bytes become U+FFFD rather than an exception.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace mp3summary
