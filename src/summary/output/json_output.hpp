// json_output.hpp -- one file's result as one JSON object on one line.
#pragma once

#include <cstddef>
#include <string>

#include "field_selection.hpp"
#include "file/file.hpp"

namespace mp3s_impl {

// The members of mp3summary_members.h, as the member table writes them, without a newline:
// {"file", ["fileBytes"], "ok", "status", ["error"], "tags", "values", "binary", "codePage",
//  "encoding", "audio", "tagTypes", "pictures", "chapters", ["raw"], "warnings"}; of those,
// only the members `selection` keeps, in the same order and shape, and with them
// "front_cover" and "pictures.count" when it names them. A file
// name that is not UTF-8 shows U+FFFD for each bad byte and adds "fileBytes", its bytes in
// lowercase hex. fileName null: "file" is null. Texts are JSON strings; bytes that are not
// UTF-8 become U+FFFD. Written into `line`, which is replaced. Throws std::bad_alloc.
void writeJson(const Mp3sResult &result, const char *fileName, size_t fileNameLength,
               const FieldSelection &selection, std::string &line);
inline void writeJson(const Mp3sResult &result, const char *fileName, size_t fileNameLength,
                      std::string &line) {
    writeJson(result, fileName, fileNameLength, FieldSelection(), line);
}

// The JSON text of the value of a member that is an object or a list of objects ("tags",
// "pictures", ...) into `text`, which is replaced; false, `text` empty, for a null and for a
// member of another kind.
bool writeMemberJson(const Mp3sResult &result, Member member, std::string &text);

// One audio member as plain text: numbers as the JSON writes them, names and the encoder
// unquoted. False, `text` empty, for a null and without audio.
bool writeAudioText(const Mp3sResult &result, AudioMember member, std::string &text);

}  // namespace mp3s_impl
