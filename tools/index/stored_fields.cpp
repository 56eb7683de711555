// stored_fields.cpp -- field names resolved as the library resolves them: a member of the line's
// object, "audio.NAME", "tags.KEY" or "values.KEY", and any other name a tag's key.
#include "stored_fields.hpp"

#include <algorithm>
#include <iterator>

#include "stored_json.hpp"

namespace mp3summary {

namespace {

// The members of a line, in its order.
const char *const kMembers[] = {"file",     "fileBytes", "ok",    "status",   "error",    "tags",
                                "values",   "binary",    "codePage", "encoding", "audio", "tagTypes",
                                "pictures", "chapters",  "raw",   "warnings"};

bool isMember(std::string_view name) {
    return std::find(std::begin(kMembers), std::end(kMembers), name) != std::end(kMembers);
}

struct Field {
    enum class Kind { Whole, Audio, Tag, Values, Nothing } kind = Kind::Nothing;
    std::string_view name;  // the member, the audio member or the key
};

Field resolve(std::string_view name) {
    const auto after = [&](std::string_view prefix) { return name.substr(prefix.size()); };
    if (isMember(name)) return {Field::Kind::Whole, name};
    if (name.rfind("audio.", 0) == 0) return {Field::Kind::Audio, after("audio.")};
    if (name.rfind("tags.", 0) == 0) return {Field::Kind::Tag, after("tags.")};
    if (name.rfind("values.", 0) == 0) return {Field::Kind::Values, after("values.")};
    return {Field::Kind::Tag, name};
}

std::optional<std::string> valueText(std::string_view value, bool joinStrings) {
    if (value.empty() || value == "null") return std::nullopt;
    if (value.front() == '"') return stringText(value);
    if (value.front() == '[' && joinStrings) {
        std::string joined;
        bool first = true;
        for (const std::string_view element : elementsOf(value)) {
            if (!first) joined += '/';
            first = false;
            joined += stringText(element);
        }
        return joined;
    }
    return std::string(value);
}

// `object` with only the members whose keys `wanted` holds.
std::string filtered(std::string_view object, const std::vector<std::string_view> &wanted) {
    std::string out = "{";
    for (const JsonMember &member : membersOf(object)) {
        const bool kept = std::any_of(wanted.begin(), wanted.end(),
                                      [&](std::string_view key) { return keyIs(member.key, key); });
        if (!kept) continue;
        if (out.size() > 1) out += ',';
        out.append(member.key).append(":").append(member.value);
    }
    out += '}';
    return out;
}

}  // namespace

std::optional<std::string> storedFieldText(std::string_view line, std::string_view name) {
    const Field field = resolve(name);
    switch (field.kind) {
        case Field::Kind::Whole: {
            const auto value = memberOf(line, field.name);
            if (!value) return std::nullopt;
            return valueText(*value, field.name == "tagTypes" || field.name == "warnings");
        }
        case Field::Kind::Audio: {
            const auto audio = memberOf(line, "audio");
            if (!audio || *audio == "null") return std::nullopt;
            const auto value = memberOf(*audio, field.name);
            return value ? valueText(*value, false) : std::nullopt;
        }
        case Field::Kind::Tag:
        case Field::Kind::Values: {
            const auto tags = memberOf(line, "tags");
            const auto value = tags ? memberOf(*tags, field.name) : std::nullopt;
            return value ? valueText(*value, false) : std::nullopt;
        }
        case Field::Kind::Nothing: break;
    }
    return std::nullopt;
}

std::string storedJsonFields(std::string_view line, const std::vector<std::string> &fields) {
    std::vector<std::string_view> whole;
    std::vector<std::string_view> audio;
    std::vector<std::string_view> tags;
    std::vector<std::string_view> values;
    for (const std::string &name : fields) {
        const Field field = resolve(name);
        if (field.kind == Field::Kind::Whole) whole.push_back(field.name);
        if (field.kind == Field::Kind::Audio) audio.push_back(field.name);
        if (field.kind == Field::Kind::Tag) tags.push_back(field.name);
        if (field.kind == Field::Kind::Values) values.push_back(field.name);
    }
    // The name is only whole with its bytes.
    if (std::find(whole.begin(), whole.end(), "file") != whole.end()) whole.push_back("fileBytes");
    const auto wholly = [&](std::string_view key) {
        return std::any_of(whole.begin(), whole.end(), [&](std::string_view name) { return keyIs(key, name); });
    };
    std::string out = "{";
    for (const JsonMember &member : membersOf(line)) {
        std::string value;
        if (wholly(member.key)) {
            value = member.value;
        } else if (keyIs(member.key, "audio") && !audio.empty()) {
            value = member.value == "null" ? std::string("null") : filtered(member.value, audio);
        } else if (keyIs(member.key, "tags") && !tags.empty()) {
            value = filtered(member.value, tags);
        } else if (keyIs(member.key, "values") && !values.empty()) {
            value = filtered(member.value, values);
        } else {
            continue;
        }
        if (out.size() > 1) out += ',';
        out.append(member.key).append(":").append(value);
    }
    out += '}';
    return out;
}

}  // namespace mp3summary
