// stored_json.hpp -- the members of a stored --json line, found where they lie in its text: the
// line is the library's own, so it is well formed and a scan needs no general JSON parser.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mp3summary {

// One member of an object: its key as written (escapes and all) and its value's text.
struct JsonMember {
    std::string_view key;
    std::string_view value;
};

// The members of the object `object` ("{...}"), in its order; empty for anything else.
std::vector<JsonMember> membersOf(std::string_view object);
// The elements of the array `array` ("[...]").
std::vector<std::string_view> elementsOf(std::string_view array);
// The value of member `key` (a key without escapes) of `object`; nothing when absent.
std::optional<std::string_view> memberOf(std::string_view object, std::string_view key);
// The text of a JSON string ("..."), its escapes undone.
std::string stringText(std::string_view quoted);
// Whether the member key `quoted` (as written) is `key`.
bool keyIs(std::string_view quoted, std::string_view key);
// The member of `members` whose key is `key`; null when there is none.
const JsonMember *memberNamed(const std::vector<JsonMember> &members, std::string_view key);

}  // namespace mp3summary
