// field_text.cpp -- a field's text straight from the result: a tag's value is handed out as it
// is held, only numbers and objects are written.
#include "field_text.hpp"

#include <charconv>
#include <cstring>
#include <string>

#include "field_selection.hpp"
#include "hex_text.hpp"
#include "json_output.hpp"
#include "text/utf8_validity.hpp"

namespace mp3s_impl {

namespace {

const char *valid(Mp3sResult &result, const char *text) {
    if (isValidUtf8(text)) return text;
    result.fieldText = withReplacementCharacters(text);
    return result.fieldText.c_str();
}

const char *made(Mp3sResult &result, std::string text) {
    result.fieldText = std::move(text);
    return result.fieldText.c_str();
}

template <typename Texts>
const char *joined(Mp3sResult &result, const Texts &texts) {
    std::string text;
    bool first = true;
    for (const auto &item : texts) {
        if (!first) text += '/';
        first = false;
        text += item;
    }
    return made(result, std::move(text));
}

const char *tagValue(Mp3sResult &result, std::string_view key) {
    for (const auto &tag : result.tags) {
        if (key == tag.first) return valid(result, tag.second);
    }
    return nullptr;
}

bool isOk(const Mp3sResult &result) { return result.status == MP3S_OK || result.status == MP3S_NO_TAG; }

const char *wholeMember(Mp3sResult &result, Member member, const char *fileName, size_t fileNameLength) {
    const std::string_view name = fileName != nullptr ? std::string_view(fileName, fileNameLength) : "";
    switch (member) {
        case Member::File:
            if (fileName == nullptr) return nullptr;
            return made(result, isValidUtf8(name) ? std::string(name) : withReplacementCharacters(name));
        case Member::FileBytes: {
            if (fileName == nullptr || isValidUtf8(name)) return nullptr;
            std::string hex;
            hex.reserve(name.size() * 2);
            appendHex(name, [&hex](char digit) { hex += digit; });
            return made(result, std::move(hex));
        }
        case Member::Ok: return isOk(result) ? "true" : "false";
        case Member::Status: return mp3sStatusName(result.status);
        case Member::Error: return isOk(result) ? nullptr : valid(result, result.error.c_str());
        case Member::CodePage: {
            char digits[16];
            const auto written = std::to_chars(digits, digits + sizeof digits, result.codePage);
            return made(result, std::string(digits, written.ptr));
        }
        case Member::Encoding: return result.encoding;
        case Member::TagTypes: return joined(result, result.tagTypes);
        case Member::Warnings: return joined(result, result.warnings);
        case Member::Audio:
            if (!result.hasAudio) return nullptr;
            break;
        case Member::Raw:
            if (!result.rawWanted || !result.hasRaw) return nullptr;
            break;
        default:
            break;
    }
    writeMemberJson(result, member, result.fieldText);
    return result.fieldText.c_str();
}

}  // namespace

const char *fieldText(Mp3sResult &result, std::string_view name, const char *fileName,
                      size_t fileNameLength) {
    const FieldName field = resolveField(name);
    switch (field.kind) {
        case FieldName::Kind::Whole: return wholeMember(result, field.member, fileName, fileNameLength);
        case FieldName::Kind::AudioPart:
            return writeAudioText(result, field.audio, result.fieldText) ? result.fieldText.c_str() : nullptr;
        case FieldName::Kind::TagKey:
        case FieldName::Kind::ValuesKey: return tagValue(result, field.key);
        case FieldName::Kind::Nothing: break;
    }
    return nullptr;
}

}  // namespace mp3s_impl
