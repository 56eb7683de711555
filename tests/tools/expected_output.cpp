// expected_output.cpp -- the library's summary through the test host, put in the tool's two forms.
#include "expected_output.hpp"

#include <optional>
#include <utility>

#include "control_escape.hpp"
#include "fake_host.hpp"
#include "legacy_text.hpp"

namespace mp3e2e {

namespace {

using Json = nlohmann::ordered_json;

// Asks the library for its summary of some bytes through a fake host and a memory stream, then
// puts the same fields into two forms: a JSON object and the lines a person reads. Each text
// passes through shown(), which keeps valid UTF-8, decodes other bytes from the legacy encoding
// and keeps a null pointer apart from an empty string. Only the lines for a person are escaped and
// padded into columns.
std::optional<std::string> shown(const char *text, const std::string &encoding) {
    if (text == nullptr) return std::nullopt;
    const std::string bytes = text;
    return isUtf8(bytes) ? bytes : decodeLegacy(bytes, encoding);
}

Json orNull(const std::optional<std::string> &text) { return text ? Json(*text) : Json(nullptr); }

size_t points(const std::string &utf8) {
    size_t count = 0;
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). For "é", 0xC3 counts and
    // 0xA9 does not, giving 1.
    for (char byte : utf8) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

// The genre names the tests rely on; the full list is the tool's.
std::string genreSuffix(uint64_t number) {
    // A number below 192 without a name here gets "?", so 20 would show as "20?", while 200 stays
    // bare.
    switch (number) {
        case 0: return " (Blues)";
        case 12: return " (Other)";
        case 17: return " (Rock)";
        case 191: return " (Psybient)";
        default: return number < 192 ? "?" : "";
    }
}

}  // namespace

ExpectedSummary expectedFor(const mp3test::Bytes &bytes, const std::string &path,
                            const std::string &legacyEncoding) {
    mp3test::FakeHost host;
    mp3test::MemoryStream stream(bytes);
    mp3test::BoundContext context(host, stream);
    SummaryInfo info{};
    // When the context cannot be set up, info stays zeroed: the texts become null, the code page 0
    // and the properties an empty array.
    if (context.initResult() == 0) mp3GetSummaryInfo(context.get(), &info, 0);

    ExpectedSummary expected;
    Json &json = expected.json;
    const auto title = shown(info.title, legacyEncoding);
    const auto author = shown(info.author, legacyEncoding);
    const auto comments = shown(info.comments, legacyEncoding);
    json["title"] = orNull(title);
    json["author"] = orNull(author);
    json["comments"] = orNull(comments);
    std::vector<std::pair<std::string, std::string>> rows = {
        {"Title", mp3summary::escapeControls(title.value_or(""))},
        {"Author", mp3summary::escapeControls(author.value_or(""))},
        {"Comments", mp3summary::escapeControls(comments.value_or(""))},
        {"Code page", std::to_string(info.codePage)},
    };
    json["properties"] = Json::array();
    const int32_t count = info.userDefs != nullptr ? info.userDefs->count : 0;
    for (int32_t index = 0; index < count; ++index) {
        const UserDefEntry &entry = info.userDefs->entries[index];
        const auto name = shown(entry.name, legacyEncoding);
        Json property;
        property["name"] = orNull(name);
        property["type"] = entry.valueType;
        std::string value;
        if (entry.valueType == MP3_VALUE_INTEGER) {
            property["value"] = entry.value.number;
            value = std::to_string(entry.value.number);
            // The name is added only to the line for a person; the JSON value stays the bare
            // number.
            if (name && *name == "Genre") value += genreSuffix(entry.value.number);
        } else {
            const auto text = shown(entry.value.string, legacyEncoding);
            property["value"] = orNull(text);
            value = mp3summary::escapeControls(text.value_or(""));
        }
        json["properties"].push_back(property);
        rows.emplace_back(name ? mp3summary::escapeControls(*name) : "(no name)", value);
    }

    size_t width = 0;
    for (const auto &row : rows) width = std::max(width, points(row.first));
    expected.humanLines.push_back(mp3summary::escapeControls(path));
    for (const auto &row : rows) {
        std::string line = "  " + row.first + ":";
        // Pads by code points, not bytes. With "Code page" (9) as the widest name, "Title" (5)
        // gets 9 - 5 + 1 = 5 spaces after its colon. An empty value leaves the line ending at the
        // colon.
        if (!row.second.empty()) line += std::string(width - points(row.first) + 1, ' ') + row.second;
        expected.humanLines.push_back(line);
    }
    return expected;
}

}  // namespace mp3e2e
