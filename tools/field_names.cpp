// field_names.cpp -- names checked against libmp3summary's list, suggestions by edit distance.
#include "field_names.hpp"

#include <algorithm>
#include <vector>

#include "control_escape.hpp"
#include "mp3summary.hpp"
#include "mp3summary_members.h"

namespace mp3summary {

namespace {

// More suggestions than this read as a list, not a hint.
constexpr size_t kMostSuggestions = 3;

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A list entry ending in ':' stands for itself followed by any description.
bool isPrefix(std::string_view entry) { return !entry.empty() && entry.back() == ':'; }

const std::vector<std::string_view> &knownNames() {
    static const std::vector<std::string_view> names = mp3s::fieldNames();
    return names;
}

// "TDRL", "WCOM": any frame's identifier is the key of a frame the table does not name.
bool isFrameIdentifier(std::string_view name) {
    if (name.size() != 4 || name[0] < 'A' || name[0] > 'Z') return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

bool knownTagKey(std::string_view key) {
    if (isFrameIdentifier(key)) return true;
    for (const std::string_view entry : knownNames()) {
        if (isPrefix(entry) ? startsWith(key, entry) : key == entry) return true;
    }
    return false;
}

size_t editDistance(std::string_view from, std::string_view to) {
    std::vector<size_t> row(to.size() + 1);
    for (size_t column = 0; column <= to.size(); ++column) row[column] = column;
    for (size_t line = 1; line <= from.size(); ++line) {
        size_t diagonal = row[0];
        row[0] = line;
        for (size_t column = 1; column <= to.size(); ++column) {
            const size_t above = row[column];
            const size_t replaced = diagonal + (from[line - 1] == to[column - 1] ? 0 : 1);
            row[column] = std::min({replaced, above + 1, row[column - 1] + 1});
            diagonal = above;
        }
    }
    return row[to.size()];
}

std::vector<std::string_view> closestNames(std::string_view name) {
    // Beyond a third of the name's length, a "suggestion" shares little with it.
    const size_t farthest = std::max<size_t>(2, name.size() / 3);
    std::vector<std::pair<size_t, std::string_view>> near;
    for (const std::string_view entry : knownNames()) {
        const size_t distance = editDistance(name, entry);
        if (distance <= farthest) near.emplace_back(distance, entry);
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const auto &left, const auto &right) { return left.first < right.first; });
    std::vector<std::string_view> closest;
    for (size_t index = 0; index < near.size() && index < kMostSuggestions; ++index) {
        closest.push_back(near[index].second);
    }
    return closest;
}

}  // namespace

bool knownField(std::string_view name) {
    if (startsWith(name, "tags.")) return knownTagKey(name.substr(5));
    if (startsWith(name, "values.")) return knownTagKey(name.substr(7));
    for (const std::string_view entry : knownNames()) {
        if (!isPrefix(entry) && name == entry) return true;
    }
    return knownTagKey(name);
}

bool isBooleanField(std::string_view name) {
    static const std::string_view kBooleans[] = {
#define MP3SUMMARY_BOOLEAN_MEMBER(id, member, kind, presence) MP3SUMMARY_IF_##kind(member)
#define MP3SUMMARY_BOOLEAN_AUDIO(id, member, kind) MP3SUMMARY_IF_##kind("audio." member)
#define MP3SUMMARY_IF_BOOLEAN(member) member,
#define MP3SUMMARY_IF_TEXT(member)
#define MP3SUMMARY_IF_NUMBER(member)
#define MP3SUMMARY_IF_TEXTS(member)
#define MP3SUMMARY_IF_OBJECT(member)
#define MP3SUMMARY_IF_OBJECTS(member)
#define MP3SUMMARY_IF_SECONDS(member)
#define MP3SUMMARY_IF_COUNT(member)
#define MP3SUMMARY_IF_NAME(member)
#define MP3SUMMARY_IF_DECIMAL(member)
        MP3S_RESULT_MEMBERS(MP3SUMMARY_BOOLEAN_MEMBER) MP3S_AUDIO_MEMBERS(MP3SUMMARY_BOOLEAN_AUDIO)
    };
    return std::find(std::begin(kBooleans), std::end(kBooleans), name) != std::end(kBooleans);
}

bool takesDescription(std::string_view name) {
    if (startsWith(name, "tags.")) name.remove_prefix(5);
    if (startsWith(name, "values.")) name.remove_prefix(7);
    for (const std::string_view entry : knownNames()) {
        if (isPrefix(entry) && entry.substr(0, entry.size() - 1) == name) return true;
    }
    return false;
}

std::string unknownFieldError(std::string_view name, std::string_view where) {
    if (knownField(name)) return std::string();
    std::string message = "unknown field '" + escapeControls(std::string(name)) + "' in " + std::string(where);
    // "tags.albm": the key is what is misspelt, and the suggestions keep the prefix.
    std::string_view prefix;
    for (const std::string_view keyed : {std::string_view("tags."), std::string_view("values.")}) {
        if (startsWith(name, keyed)) prefix = keyed;
    }
    std::vector<std::string> closest;
    for (const std::string_view near : closestNames(name.substr(prefix.size()))) {
        closest.push_back(std::string(prefix) + std::string(near));
    }
    if (closest.empty()) {
        return message + "; the fields are the JSON's members, the tag keys, audio.NAME and TXXX:DESC "
                         "(see mp3summary(1))";
    }
    message += "; the closest known: ";
    for (size_t index = 0; index < closest.size(); ++index) {
        if (index > 0) message += ", ";
        message += closest[index];
    }
    return message;
}

}  // namespace mp3summary
