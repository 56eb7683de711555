// field_selection.cpp -- the JSON's member names, and which of them a list of names keeps.
#include "field_selection.hpp"

#include <algorithm>
#include <string>

#include "tags/tags.hpp"

namespace mp3s_impl {

namespace {

// Views, so that a name is compared and written without being measured each time.
constexpr std::string_view kMemberNames[] = {
#define MP3S_MEMBER_NAME(Id, name, kind, presence) name,
    MP3S_RESULT_MEMBERS(MP3S_MEMBER_NAME)
#undef MP3S_MEMBER_NAME
};
// The table is indexed by the enum's value, and both expand from one macro list, which keeps their
// order equal. This checks the count only, not the order.
static_assert(sizeof kMemberNames / sizeof *kMemberNames == size_t(Member::Count), "one name a member");

constexpr std::string_view kAudioMemberNames[] = {
#define MP3S_AUDIO_NAME(Id, name, kind) name,
    MP3S_AUDIO_MEMBERS(MP3S_AUDIO_NAME)
#undef MP3S_AUDIO_NAME
};
static_assert(sizeof kAudioMemberNames / sizeof *kAudioMemberNames == size_t(AudioMember::Count),
              "one name an audio member");

// A text equal to the prefix passes too, so "tags." yields an empty key.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Count is no row of the table, so a caller must not pass the default member of an unresolved
// FieldName.
std::string_view memberName(Member member) { return kMemberNames[size_t(member)]; }
std::string_view audioMemberName(AudioMember member) { return kAudioMemberNames[size_t(member)]; }

// Whole member names are tried first, then the prefixes, and what remains is a tag key. A tag
// whose key equals a member's name is therefore reached only through "tags.". The key is a view
// into `name`, so the name's characters must outlive the result.
FieldName resolveField(std::string_view name) {
    FieldName field;
    for (size_t index = 0; index < size_t(Member::Count); ++index) {
        if (name == kMemberNames[index]) {
            field.kind = FieldName::Kind::Whole;
            field.member = Member(index);
            return field;
        }
    }
    if (startsWith(name, "audio.")) {
        // "audio.duration" loses its 6 prefix characters and "duration" is looked up.
        const std::string_view part = name.substr(6);
        for (size_t index = 0; index < size_t(AudioMember::Count); ++index) {
            if (part == kAudioMemberNames[index]) {
                field.kind = FieldName::Kind::AudioPart;
                field.audio = AudioMember(index);
                return field;
            }
        }
        // The kind is still Nothing, so an unknown audio part does not fall through and become a
        // tag key.
        return field;
    }
    if (startsWith(name, "values.")) {
        field.kind = FieldName::Kind::ValuesKey;
        field.key = name.substr(7);
        return field;
    }
    // The key is not checked against the common keys: "TXXX:MOOD" passes through whole, and
    // "tags.title" becomes "title".
    field.kind = FieldName::Kind::TagKey;
    field.key = startsWith(name, "tags.") ? name.substr(5) : name;
    return field;
}

// Made once, on the first call: the members, the audio's members, each common key once, then
// the prefixes of the keys that a frame names by its description.
const char *knownFieldName(size_t index) {
    // The list is not changed once it is built, so the pointers handed out stay good between
    // calls.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list(std::begin(kMemberNames), std::end(kMemberNames));
        for (const std::string_view part : kAudioMemberNames) list.push_back("audio." + std::string(part));
        for (const CommonKey &row : kCommonKeys) {
            // Searching the whole list also drops a common key that equals a member's name, which
            // would resolve to the member anyway.
            if (std::find(list.begin(), list.end(), row.key) == list.end()) list.emplace_back(row.key);
        }
        for (const char *prefix : {"TXXX:", "WXXX:", "comment:", "lyrics:"}) list.emplace_back(prefix);
        return list;
    }();
    return index < names.size() ? names[index].c_str() : nullptr;
}

// Clearing `everything_` makes an empty list select nothing, unlike the default constructor. For
// "audio.duration" and "title", the Audio and Tags bits, one audio bit and one tag key are set, so
// wantsTag("artist") is false.
FieldSelection::FieldSelection(const char *const *names, size_t count) : everything_(false) {
    for (size_t index = 0; index < count; ++index) {
        if (names[index] == nullptr) continue;
        const FieldName field = resolveField(names[index]);
        switch (field.kind) {
            case FieldName::Kind::Whole:
                // One bit a member in 32 bits, so the enum's values must stay below 32.
                members_ |= 1u << unsigned(field.member);
                if (field.member == Member::File) members_ |= 1u << unsigned(Member::FileBytes);
                // Setting all bits keeps the whole object even when a single part of it is named
                // as well, in either order.
                if (field.member == Member::Audio) audio_ = ~0u;
                if (field.member == Member::Tags) allTags_ = true;
                if (field.member == Member::Values) allValues_ = true;
                break;
            case FieldName::Kind::AudioPart:
                // The object itself must be wanted for its part to be written; the audio bits then
                // decide which parts go in.
                members_ |= 1u << unsigned(Member::Audio);
                audio_ |= 1u << unsigned(field.audio);
                break;
            case FieldName::Kind::TagKey:
                members_ |= 1u << unsigned(Member::Tags);
                // Copied into a string, because the view points into the caller's name.
                tagKeys_.emplace_back(field.key);
                break;
            case FieldName::Kind::ValuesKey:
                members_ |= 1u << unsigned(Member::Values);
                valuesKeys_.emplace_back(field.key);
                break;
            case FieldName::Kind::Nothing:
                break;
        }
    }
}

// Keys match exactly, case included.
bool FieldSelection::among(const std::vector<std::string> &keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace mp3s_impl
