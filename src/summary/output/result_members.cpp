// result_members.cpp -- the member table, made from the list in mp3summary_members.h: a row
// for each member, with the accessor its kind needs. A member added to the list without its
// accessor here does not compile.
#include "result_members.hpp"

#include "hex_text.hpp"
#include "text/text.hpp"

namespace mp3s_impl {

namespace {

// A null stays a null text with size 0, which the JSON writer turns into null; an empty string
// keeps its pointer and stays a string.
MemberText terminatedText(const char *text) {
    return text == nullptr ? MemberText{} : MemberText{text, std::char_traits<char>::length(text), true};
}

// Marked as not terminated, because the caller gives a pointer and a length and promises no zero
// byte after them.
MemberText textFile(const MemberSubject &subject, std::string &) {
    if (subject.fileName == nullptr) return {};
    return {subject.fileName, subject.fileNameLength, false};
}

// Two digits for each byte, so the bytes E9 61 become "e961". The returned text points into
// `scratch` and holds only until that string is changed.
MemberText textFileBytes(const MemberSubject &subject, std::string &scratch) {
    if (subject.fileName == nullptr) return {};
    scratch.clear();
    scratch.reserve(subject.fileNameLength * 2);
    appendHex({subject.fileName, subject.fileNameLength}, [&scratch](char digit) { scratch += digit; });
    return {scratch.c_str(), scratch.size(), true};
}

MemberText textStatus(const MemberSubject &subject, std::string &) {
    return terminatedText(mp3sStatusName(subject.result.status));
}

// Borrowed from the result without a copy, so it lives as long as the result's error string is
// unchanged.
MemberText textError(const MemberSubject &subject, std::string &) {
    return {subject.result.error.c_str(), subject.result.error.size(), true};
}

MemberText textEncoding(const MemberSubject &subject, std::string &) {
    return terminatedText(subject.result.encoding);
}

bool flagOk(const MemberSubject &subject) { return resultOk(subject.result); }

// Type code 3 is the front cover in the ID3v2 picture types; one such picture is enough.
bool flagFrontCover(const MemberSubject &subject) {
    for (const PictureInfo &picture : subject.result.media.pictures) {
        if (picture.typeCode == 3) return true;
    }
    return false;
}

uint64_t numberCodePage(const MemberSubject &subject) { return subject.result.codePage; }

uint64_t numberPictureCount(const MemberSubject &subject) { return subject.result.media.pictures.size(); }

size_t countTagTypes(const Mp3sResult &result) { return result.tagTypes.size(); }
std::string_view tagTypeAt(const Mp3sResult &result, size_t index) { return result.tagTypes[index]; }

size_t countWarnings(const Mp3sResult &result) { return result.warnings.size(); }
std::string_view warningAt(const Mp3sResult &result, size_t index) { return result.warnings[index]; }

// Each kind's accessor in its place; the others null.
#define MP3S_ACCESS_TEXT(Id) text##Id, nullptr, nullptr, nullptr, nullptr
// The five places follow the order of the pointers in MemberRow: text, number, flag, textCount,
// textAt. A change to that order has to be made in each of these macros.
#define MP3S_ACCESS_NUMBER(Id) nullptr, number##Id, nullptr, nullptr, nullptr
#define MP3S_ACCESS_BOOLEAN(Id) nullptr, nullptr, flag##Id, nullptr, nullptr
#define MP3S_ACCESS_OBJECT(Id) nullptr, nullptr, nullptr, nullptr, nullptr
#define MP3S_ACCESS_OBJECTS(Id) nullptr, nullptr, nullptr, nullptr, nullptr
// A TEXTS row fills two places, the count and the item, so the pair is found by its Id through a
// macro of its own.
#define MP3S_TEXTS_TagTypes countTagTypes, tagTypeAt
#define MP3S_TEXTS_Warnings countWarnings, warningAt
#define MP3S_ACCESS_TEXTS(Id) nullptr, nullptr, nullptr, MP3S_TEXTS_##Id

// Indexed by size_t(member), so the list must keep the order of the enum.
const MemberRow kRows[] = {
#define MP3S_MEMBER_ROW(Id, name, kind, presence) \
    {MemberKind::kind, Presence::presence, MP3S_ACCESS_##kind(Id)},
    MP3S_RESULT_MEMBERS(MP3S_MEMBER_ROW)
#undef MP3S_MEMBER_ROW
};
// Compares the counts only; rows in the wrong order would pass.
static_assert(sizeof kRows / sizeof *kRows == size_t(Member::Count), "a row for each member");

}  // namespace

const MemberRow &memberRow(Member member) { return kRows[size_t(member)]; }

bool memberPresent(const MemberRow &row, const MemberSubject &subject, bool named) {
    switch (row.presence) {
        case Presence::ALWAYS: return true;
        case Presence::NAME_NOT_UTF8:
            // The null test comes first, so that no view is built on a missing name.
            return subject.fileName != nullptr &&
                   !isValidUtf8(std::string_view(subject.fileName, subject.fileNameLength));
        case Presence::NOT_OK: return !resultOk(subject.result);
        case Presence::RAW_WANTED: return subject.result.rawWanted;
        case Presence::NAMED: return named;
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return false;
}

}  // namespace mp3s_impl
