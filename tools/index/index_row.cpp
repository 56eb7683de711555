// index_row.cpp -- a result's JSON, tags, pictures and chapters copied out for the writer.
#include "index_row.hpp"

#include <cstdlib>

#include "stored_fields.hpp"

namespace mp3summary {

namespace {

// An absent text stays absent, so that the writer can tell it from an empty one.
std::optional<std::string> copied(std::optional<std::string_view> text) {
    return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

void addTags(const mp3s::Result &result, IndexRow &row) {
    for (size_t index = 0; index < result.tagCount(); ++index) {
        IndexRow::Tag tag;
        tag.key = std::string(result.tagKey(index).value_or(""));
        for (const std::string_view value : result.tagValues(index)) tag.values.emplace_back(value);
        row.tags.push_back(std::move(tag));
    }
}

void addMedia(const mp3s::Result &result, IndexRow &row) {
    // The C calls, for the nulls the wrapper makes empty.
    const Mp3sResult *media = result.get();
    for (size_t index = 0; index < result.pictureCount(); ++index) {
        const mp3s::Picture picture = *result.picture(index);
        row.pictures.push_back({std::string(picture.type), copied(mp3s::optionalText(mp3sPictureMime(media, index))),
                                picture.bytes, picture.width, picture.height,
                                copied(mp3s::optionalText(mp3sPictureDescription(media, index)))});
    }
    for (size_t index = 0; index < result.chapterCount(); ++index) {
        const mp3s::Chapter chapter = *result.chapter(index);
        row.chapters.push_back({copied(mp3s::optionalText(mp3sChapterId(media, index))), chapter.startMs,
                                chapter.endMs, copied(chapter.title)});
    }
}

}  // namespace

// Goes through the name one UTF-8 sequence at a time. Two different names can come out the same,
// so the result is for showing and searching, and `name` remains what identifies the file.
std::string shownName(const std::string &name) {
    std::string shown;
    shown.reserve(name.size());
    for (size_t at = 0; at < name.size();) {
        // Zero means that no valid sequence starts here. Only one byte is then passed over, so
        // reading picks up again at the next: "a", FF, "b" becomes "a", U+FFFD, "b", three bytes
        // made five.
        const size_t length = mp3sUtf8SequenceLength(name.data() + at, name.size() - at);
        if (length == 0) {
            shown += "\xEF\xBF\xBD";
            ++at;
        } else {
            shown.append(name, at, length);
            at += length;
        }
    }
    return shown;
}

bool makeIndexRow(mp3s::Result &result, const std::string &name, const FileIdentity &identity, IndexRow &row) {
    const std::string_view json = result.json(name);
    // Nothing has been put into `row` yet, so a false return leaves it as it was.
    if (json.empty()) return false;
    row.json.assign(json);
    row.name = name;
    row.shownName = shownName(name);
    row.identity = identity;
    row.status = std::string(result.statusName().value_or("io_error"));
    if (!result.ok()) row.error = copied(result.error());
    row.encoding = copied(result.encoding());
    // Without audio the four columns stay unset, which is not the same as zero.
    if (const auto audio = result.audio()) {
        // As the line has it, so that the columns and the JSON agree.
        const auto duration = StoredFields(row.json).text("audio.duration");
        // The number is parsed back from the text in the line; the result's own value serves only
        // when the line has none.
        row.duration = duration ? std::strtod(duration->c_str(), nullptr) : audio->duration;
        if (audio->bitrate) row.bitrate = *audio->bitrate;
        row.sampleRate = audio->sampleRate;
        row.channels = audio->channels;
    }
    for (const std::string_view type : result.tagTypes()) {
        // The separator goes between types only: "x" and "y" give "x/y", and no type gives an
        // empty text, which the NOT NULL column accepts.
        if (!row.tagTypes.empty()) row.tagTypes += '/';
        row.tagTypes.append(type);
    }
    addTags(result, row);
    addMedia(result, row);
    return true;
}

}  // namespace mp3summary
