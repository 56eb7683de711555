// stored_fields.hpp -- the fields of a stored --json line by the names --fields, --csv and
// --format take, the same texts the library gives for a file it has just read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stored_json.hpp"

namespace mp3summary {

class StoredFields {
public:
    // `line` is scanned once, and must outlive this.
    explicit StoredFields(std::string_view line);

    // A field as one text: a string as it is, a number or true/false as written, a list of
    // strings joined with "/", a list or an object as its JSON text; nothing for an absent
    // field or a null.
    std::optional<std::string> text(std::string_view name) const;

    // The first of a tag key's values; nothing when the key is absent.
    std::optional<std::string> firstValue(std::string_view key) const;

    // The line with only the members `fields` name, in its own order and shape, as --fields
    // makes it.
    std::string json(const std::vector<std::string> &fields) const;

    // The members as found: the line's, its tags', its audio's (none when null).
    const std::vector<JsonMember> &members() const { return members_; }
    const std::vector<JsonMember> &tags() const { return tags_; }
    const std::vector<JsonMember> &audio() const { return audio_; }

private:
    // A member made from the others ("front_cover", "pictures.count").
    std::optional<std::string> namedText(std::string_view name) const;

    std::vector<JsonMember> members_;
    std::vector<JsonMember> tags_;
    std::vector<JsonMember> audio_;
    std::vector<JsonMember> values_;  // the keys of several values
};

}  // namespace mp3summary
