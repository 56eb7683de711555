// stored_fields.cpp -- field names resolved as the library resolves them: a member of the line's
// object, "audio.NAME", "tags.KEY" or "values.KEY", and any other name a tag's key.
#include "stored_fields.hpp"

#include <algorithm>
#include <iterator>

#include "mp3summary_members.h"
#include "stored_json.hpp"

namespace mp3summary {

namespace {

// The members of a line, in its order, from the library's own table of them.
struct MemberInfo {
    std::string_view name;
    bool texts;  // a list of strings, whose text is them joined with "/"
    bool named;  // made from the others when a list of fields names it; never stored
};
// Sets the flags by the spelling of the table's words: a kind written TEXTS gives `texts`, a
// presence written NAMED gives `named`, and any other word leaves them false. A word respelled in
// the table would still compile and quietly change the flag.
#define MP3SUMMARY_STORED_MEMBER(Id, name, kind, presence) \
    {name, std::string_view(#kind) == "TEXTS", std::string_view(#presence) == "NAMED"},
// The order here is also the order in which json() appends the named members.
constexpr MemberInfo kMembers[] = {MP3S_RESULT_MEMBERS(MP3SUMMARY_STORED_MEMBER)};
#undef MP3SUMMARY_STORED_MEMBER

const MemberInfo *memberInfo(std::string_view name) {
    for (const MemberInfo &member : kMembers) {
        if (member.name == name) return &member;
    }
    return nullptr;
}

bool isMember(std::string_view name) { return memberInfo(name) != nullptr; }

struct Field {
    enum class Kind { Whole, Audio, Tag, Values, Nothing } kind = Kind::Nothing;
    std::string_view name;  // the member, the audio member or the key
};

// A member's name wins over everything else, so a tag whose key equals one is reached only through
// "tags.". One prefix is taken off at most: "tags.audio.x" is the tag key "audio.x". The result's
// name is a view into the argument, which must outlive it.
Field resolve(std::string_view name) {
    const auto after = [&](std::string_view prefix) { return name.substr(prefix.size()); };
    if (isMember(name)) return {Field::Kind::Whole, name};
    if (name.rfind("audio.", 0) == 0) return {Field::Kind::Audio, after("audio.")};
    if (name.rfind("tags.", 0) == 0) return {Field::Kind::Tag, after("tags.")};
    if (name.rfind("values.", 0) == 0) return {Field::Kind::Values, after("values.")};
    return {Field::Kind::Tag, name};
}

// Without `joinStrings` a list stays JSON text: ["A","B"] gives A/B with it and ["A","B"] without.
// An empty list joined is an empty text, not nothing.
std::optional<std::string> valueText(std::string_view value, bool joinStrings) {
    if (value.empty() || value == "null") return std::nullopt;
    if (value.front() == '"') return stringText(value);
    if (value.front() == '[' && joinStrings) {
        std::string joined;
        // A flag, and not a test of `joined` for emptiness, because a first string may be empty:
        // ["","B"] has to give "/B".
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
    // Keys and values are copied as they are written, so escapes and number spellings survive:
    // {"a":1,"b":2} with "b" wanted gives {"b":2}. With no match the result is {}.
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

// Everything kept is a view into `line`. An absent or null "tags", "audio" or "values" simply
// leaves its list empty, because membersOf() finds no members in anything but an object.
StoredFields::StoredFields(std::string_view line) : members_(membersOf(line)) {
    if (const JsonMember *tags = memberNamed(members_, "tags")) tags_ = membersOf(tags->value);
    if (const JsonMember *audio = memberNamed(members_, "audio")) audio_ = membersOf(audio->value);
    if (const JsonMember *values = memberNamed(members_, "values")) values_ = membersOf(values->value);
}

// A key in "values" gives the first of its list. A key that is not there, or whose list is empty,
// falls back to its text in "tags".
std::optional<std::string> StoredFields::firstValue(std::string_view key) const {
    if (const JsonMember *values = memberNamed(values_, key)) {
        const std::vector<std::string_view> elements = elementsOf(values->value);
        if (!elements.empty()) return stringText(elements.front());
    }
    const JsonMember *tag = memberNamed(tags_, key);
    return tag ? valueText(tag->value, false) : std::nullopt;
}

std::optional<std::string> StoredFields::text(std::string_view name) const {
    const Field field = resolve(name);
    const JsonMember *found = nullptr;
    switch (field.kind) {
        case Field::Kind::Whole: {
            // Never null here: resolve() answers Whole only for names that memberInfo() finds.
            const MemberInfo *member = memberInfo(field.name);
            if (member->named) return namedText(field.name);
            found = memberNamed(members_, field.name);
            return found ? valueText(found->value, member->texts) : std::nullopt;
        }
        case Field::Kind::Audio: found = memberNamed(audio_, field.name); break;
        // As a text, "values.KEY" reads the same entry of "tags" as "tags.KEY" does; only json()
        // tells the two apart.
        case Field::Kind::Tag:
        case Field::Kind::Values: found = memberNamed(tags_, field.name); break;
        case Field::Kind::Nothing: break;
    }
    return found ? valueText(found->value, false) : std::nullopt;
}

// Works from the "pictures" list alone. When that is absent or null the count is "0" and the front
// cover "false", not nothing.
std::optional<std::string> StoredFields::namedText(std::string_view name) const {
    const JsonMember *pictures = memberNamed(members_, "pictures");
    const std::vector<std::string_view> list = pictures ? elementsOf(pictures->value) : std::vector<std::string_view>();
    if (name == "pictures.count") return std::to_string(list.size());
    if (name == "front_cover") {
        const bool front = std::any_of(list.begin(), list.end(), [](std::string_view picture) {
            const auto code = memberOf(picture, "type_code");
            // Compares the raw JSON text, so the number 3 matches and the string "3" would not.
            return code && *code == "3";
        });
        return std::string(front ? "true" : "false");
    }
    return std::nullopt;
}

// Sorts the names by where they point, then walks the line once, so the output follows the line's
// order and not that of `fields`, and a name given twice appears once.
std::string StoredFields::json(const std::vector<std::string> &fields) const {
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
    // `key` comes with its quotes, as it stands in the line.
    const auto wholly = [&](std::string_view key) {
        return std::any_of(whole.begin(), whole.end(), [&](std::string_view name) { return keyIs(key, name); });
    };
    std::string out = "{";
    for (const JsonMember &member : members_) {
        std::string value;
        // Tested first, so asking for "tags" and "tags.artist" together gives all the tags.
        if (wholly(member.key)) {
            value = member.value;
        } else if (keyIs(member.key, "audio") && !audio.empty()) {
            // A null stays null; filtered() would turn it into {}.
            value = member.value == "null" ? std::string("null") : filtered(member.value, audio);
        } else if (keyIs(member.key, "tags") && !tags.empty()) {
            // The member is written even when no wanted key is in it, as "tags":{}.
            value = filtered(member.value, tags);
        } else if (keyIs(member.key, "values") && !values.empty()) {
            value = filtered(member.value, values);
        } else {
            continue;
        }
        if (out.size() > 1) out += ',';
        out.append(member.key).append(":").append(value);
    }
    // Named members are not stored in the line, so they are worked out and added after its own.
    for (const MemberInfo &member : kMembers) {
        // The quotes are put on because wholly() compares quoted keys.
        if (!member.named || !wholly("\"" + std::string(member.name) + "\"")) continue;
        const std::optional<std::string> value = namedText(member.name);
        if (!value) continue;
        if (out.size() > 1) out += ',';
        // Written without quotes, as a count and true or false are valid JSON as they stand.
        out.append("\"").append(member.name).append("\":").append(*value);
    }
    out += '}';
    return out;
}

}  // namespace mp3summary
