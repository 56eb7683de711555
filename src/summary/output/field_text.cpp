// field_text.cpp -- a field's text straight from the result: a tag's value is handed out as it
// is held, only numbers and objects are written.
#include "field_text.hpp"

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "field_selection.hpp"
#include "json_output.hpp"
#include "result_members.hpp"
#include "text/text.hpp"
#include "tags/tags.hpp"

namespace mp3s_impl {

namespace {

// The answer is either the held text or the result's `fieldText` buffer. That buffer is shared by
// the helpers here, so a later call may overwrite an earlier answer.
const char *valid(Mp3sResult &result, const char *text) {
    if (isValidUtf8(text)) return text;
    result.fieldText = withReplacementCharacters(text);
    return result.fieldText.c_str();
}

const char *made(Mp3sResult &result, std::string text) {
    result.fieldText = std::move(text);
    return result.fieldText.c_str();
}

// The first tag with the key wins when several share it; null means that none has it.
const char *tagValue(Mp3sResult &result, std::string_view key) {
    for (const auto &tag : result.tags) {
        if (key == tag.first) return valid(result, tag.second);
    }
    return nullptr;
}

// A text held with a zero byte after it is handed out as it is, when it is UTF-8.
const char *textOf(Mp3sResult &result, const MemberText &text) {
    if (text.data == nullptr) return nullptr;
    const std::string_view view(text.data, text.size);
    // A view with no zero byte after it can't be returned as a C string, so it is copied into the
    // buffer, which adds one.
    if (isValidUtf8(view)) return text.terminated ? text.data : made(result, std::string(view));
    return made(result, withReplacementCharacters(view));
}

const char *wholeMember(Mp3sResult &result, Member member, const char *fileName, size_t fileNameLength) {
    const MemberSubject subject{result, fileName, fileNameLength};
    const MemberRow &row = memberRow(member);
    // Checked before the row is read, so an absent member gives null and not an empty text.
    if (!memberPresent(row, subject, true)) return nullptr;
    switch (row.kind) {
        case MemberKind::TEXT: {
            std::string scratch;
            // The row either points at text held elsewhere or fills `scratch`. The pointer
            // comparison below tells which, as `scratch` dies when this function returns.
            const MemberText text = row.text(subject, scratch);
            // A text made in `scratch` goes on living in the result.
            if (text.data == scratch.c_str()) return made(result, std::move(scratch));
            return textOf(result, text);
        }
        case MemberKind::NUMBER: {
            char digits[24];
            const auto written = std::to_chars(digits, digits + sizeof digits, row.number(subject));
            // to_chars writes no zero byte, so the string is built up to `written.ptr`.
            return made(result, std::string(digits, written.ptr));
        }
        // Literals outlive the call and leave the buffer as it was.
        case MemberKind::BOOLEAN: return row.flag(subject) ? "true" : "false";
        case MemberKind::TEXTS: {
            // Views avoid copying each text before they are joined.
            std::vector<std::string_view> texts(row.textCount(result));
            for (size_t index = 0; index < texts.size(); ++index) texts[index] = row.textAt(result, index);
            std::string joined;
            joinValues(texts, joined);
            return made(result, std::move(joined));
        }
        case MemberKind::OBJECT:
        case MemberKind::OBJECTS: break;
    }
    // Objects and lists of objects come here and are written as JSON straight into the buffer.
    return writeMemberJson(result, member, result.fieldText) ? result.fieldText.c_str() : nullptr;
}

}  // namespace

// The file name matters only to whole members. Null covers a name that stands for nothing as well
// as a field this result lacks, so the two look alike to the caller.
const char *fieldText(Mp3sResult &result, std::string_view name, const char *fileName,
                      size_t fileNameLength) {
    const FieldName field = resolveField(name);
    switch (field.kind) {
        case FieldName::Kind::Whole: return wholeMember(result, field.member, fileName, fileNameLength);
        case FieldName::Kind::AudioPart:
            return writeAudioText(result, field.audio, result.fieldText) ? result.fieldText.c_str() : nullptr;
        case FieldName::Kind::TagKey:
        // "title" and "values.title" give the same text here, since both look the key up among the
        // tags.
        case FieldName::Kind::ValuesKey: return tagValue(result, field.key);
        case FieldName::Kind::Nothing: break;
    }
    return nullptr;
}

}  // namespace mp3s_impl
