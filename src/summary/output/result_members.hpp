// result_members.hpp -- the one description of a result's members: for each, its name, its
// kind, when it is present and how its value is got. The JSON writer and the field text walk it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "field_selection.hpp"
#include "file/file.hpp"

namespace mp3s_impl {

// Whether a read with this status succeeded: ok and no_tag are not failures.
inline bool statusOk(Mp3sStatus status) { return status == MP3S_OK || status == MP3S_NO_TAG; }
inline bool resultOk(const Mp3sResult &result) { return statusOk(result.status); }

// What a member is read from: the result and the file's name as the caller gives it.
struct MemberSubject {
    const Mp3sResult &result;
    const char *fileName;  // null: no name
    size_t fileNameLength;
};

enum class MemberKind : uint8_t { TEXT, NUMBER, BOOLEAN, TEXTS, OBJECT, OBJECTS };
enum class Presence : uint8_t { ALWAYS, NAME_NOT_UTF8, NOT_OK, RAW_WANTED, NAMED };

// A text that may be null: `data` null for a JSON null, an absent field. `terminated`: a zero
// byte follows it.
struct MemberText {
    const char *data = nullptr;
    size_t size = 0;
    bool terminated = false;
};

// The member's name is memberName's.
struct MemberRow {
    MemberKind kind;
    Presence presence;
    // The accessor of the row's kind; the others are null. OBJECT and OBJECTS rows have none:
    // their value is their JSON (writeMemberJson). `scratch` holds a text that had to be made.
    MemberText (*text)(const MemberSubject &subject, std::string &scratch);
    uint64_t (*number)(const MemberSubject &subject);
    bool (*flag)(const MemberSubject &subject);
    size_t (*textCount)(const Mp3sResult &result);
    std::string_view (*textAt)(const Mp3sResult &result, size_t index);
};

const MemberRow &memberRow(Member member);

// Whether the object holds the member; NAMED rows are held only when `named` says so.
bool memberPresent(const MemberRow &row, const MemberSubject &subject, bool named);

}  // namespace mp3s_impl
