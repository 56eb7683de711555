// field_selection.hpp -- the JSON's members by name, and a chosen few of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mp3summary_members.h"

namespace mp3s_impl {

// The JSON object's members, in its order (mp3summary_members.h).
enum class Member : uint8_t {
#define MP3S_MEMBER_ID(Id, name, kind, presence) Id,
    MP3S_RESULT_MEMBERS(MP3S_MEMBER_ID)
#undef MP3S_MEMBER_ID
    Count
};
// The audio object's members, in its order.
enum class AudioMember : uint8_t {
#define MP3S_AUDIO_ID(Id, name, kind) Id,
    MP3S_AUDIO_MEMBERS(MP3S_AUDIO_ID)
#undef MP3S_AUDIO_ID
    Count
};

std::string_view memberName(Member member);
std::string_view audioMemberName(AudioMember member);

// What one field name stands for: a whole member ("status", "audio"), a member of audio
// ("audio.duration"), a tag key ("title", "tags.title", "TXXX:MOOD") or a key's values
// ("values.artist"). A name of no member is a tag key; "audio." with no such member is nothing.
struct FieldName {
    enum class Kind : uint8_t { Whole, AudioPart, TagKey, ValuesKey, Nothing };
    Kind kind = Kind::Nothing;
    Member member = Member::Count;
    AudioMember audio = AudioMember::Count;
    std::string_view key;  // a view of the name given, for TagKey and ValuesKey
};
FieldName resolveField(std::string_view name);

// The index-th name that stands for something of every file (see mp3sFieldName); null past the
// last. Throws std::bad_alloc on the first call only.
const char *knownFieldName(size_t index);

// The members a restricted JSON object keeps. "file" brings "fileBytes" with it, as the name
// is only whole with its bytes.
class FieldSelection {
public:
    // Everything: the whole object.
    FieldSelection() = default;
    // Only what `names` name; nulls are passed over. Throws std::bad_alloc.
    FieldSelection(const char *const *names, size_t count);

    bool wants(Member member) const { return everything_ || (members_ >> unsigned(member) & 1u) != 0; }
    bool wantsAudio(AudioMember member) const {
        return everything_ || (audio_ >> unsigned(member) & 1u) != 0;
    }
    bool wantsTag(std::string_view key) const { return everything_ || allTags_ || among(tagKeys_, key); }
    bool wantsValues(std::string_view key) const {
        return everything_ || allValues_ || among(valuesKeys_, key);
    }
    bool everything() const { return everything_; }

private:
    static bool among(const std::vector<std::string> &keys, std::string_view key);

    bool everything_ = true;
    uint32_t members_ = 0;  // bit per Member: the member is written
    uint32_t audio_ = 0;    // bit per AudioMember
    bool allTags_ = false;
    bool allValues_ = false;
    std::vector<std::string> tagKeys_;
    std::vector<std::string> valuesKeys_;
};

}  // namespace mp3s_impl
