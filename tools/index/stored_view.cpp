// stored_view.cpp -- numbers read back as the JSON wrote them (times in thousandths of a second).
#include "stored_view.hpp"

#include <cstdlib>

namespace mp3summary {

namespace {

const JsonMember *find(const std::vector<JsonMember> &members, std::string_view key) {
    for (const JsonMember &member : members) {
        if (keyIs(member.key, key)) return &member;
    }
    return nullptr;
}

bool isNull(const JsonMember *member) { return member == nullptr || member->value == "null"; }

int64_t integer(const JsonMember *member) {
    return isNull(member) ? 0 : std::strtoll(std::string(member->value).c_str(), nullptr, 10);
}

// "12.345" -> 12345, without a detour through binary fractions.
uint32_t milliseconds(std::string_view seconds) {
    const size_t point = seconds.find('.');
    std::string digits(seconds.substr(0, point));
    std::string fraction = point == std::string_view::npos ? std::string() : std::string(seconds.substr(point + 1));
    fraction.resize(3, '0');
    return uint32_t(std::strtoul((digits + fraction).c_str(), nullptr, 10));
}

}  // namespace

StoredView::StoredView(const StoredFields &fields) {
    for (const JsonMember &tag : fields.tags()) view_.tags.emplace_back(stringText(tag.key), stringText(tag.value));
    if (!fields.audio().empty()) addAudio(fields.audio());
    if (const JsonMember *pictures = find(fields.members(), "pictures")) addPictures(pictures->value);
    if (const JsonMember *chapters = find(fields.members(), "chapters")) addChapters(chapters->value);
}

std::string_view StoredView::kept(std::string text) {
    texts_.push_back(std::move(text));
    return texts_.back();
}

void StoredView::addAudio(const std::vector<JsonMember> &members) {
    mp3s::Audio audio;
    const auto text = [&](std::string_view name) -> std::optional<std::string_view> {
        const JsonMember *member = find(members, name);
        if (isNull(member)) return std::nullopt;
        return kept(stringText(member->value));
    };
    const auto number = [&](std::string_view name) { return integer(find(members, name)); };
    if (const JsonMember *duration = find(members, "duration"); !isNull(duration)) {
        audio.duration = std::strtod(std::string(duration->value).c_str(), nullptr);
    }
    if (!isNull(find(members, "bitrate"))) audio.bitrate = uint32_t(number("bitrate"));
    audio.sampleRate = uint32_t(number("sample_rate"));
    audio.channels = uint32_t(number("channels"));
    audio.channelMode = text("channel_mode").value_or("");
    audio.mpegVersion = text("mpeg_version").value_or("");
    audio.layer = uint32_t(number("layer"));
    const JsonMember *vbr = find(members, "vbr");
    audio.vbr = vbr != nullptr && vbr->value == "true";
    if (!isNull(find(members, "frames"))) audio.frames = number("frames");
    audio.encoder = text("encoder");
    if (!isNull(find(members, "encoder_delay"))) audio.encoderDelay = int32_t(number("encoder_delay"));
    if (!isNull(find(members, "encoder_padding"))) audio.encoderPadding = int32_t(number("encoder_padding"));
    audio.durationFrom = text("duration_from").value_or("");
    audio.audioOffset = uint64_t(number("audio_offset"));
    view_.audio = audio;
}

void StoredView::addPictures(std::string_view list) {
    for (const std::string_view element : elementsOf(list)) {
        const std::vector<JsonMember> members = membersOf(element);
        const auto text = [&](std::string_view name) -> std::string_view {
            const JsonMember *member = find(members, name);
            return isNull(member) ? std::string_view() : kept(stringText(member->value));
        };
        mp3s::Picture picture;
        picture.type = text("type");
        picture.typeCode = uint32_t(integer(find(members, "type_code")));
        picture.mime = text("mime");
        picture.description = text("description");
        picture.bytes = uint64_t(integer(find(members, "bytes")));
        picture.width = uint32_t(integer(find(members, "width")));
        picture.height = uint32_t(integer(find(members, "height")));
        view_.pictures.push_back(picture);
    }
}

void StoredView::addChapters(std::string_view list) {
    for (const std::string_view element : elementsOf(list)) {
        const std::vector<JsonMember> members = membersOf(element);
        const auto text = [&](std::string_view name) -> std::optional<std::string_view> {
            const JsonMember *member = find(members, name);
            if (isNull(member)) return std::nullopt;
            return kept(stringText(member->value));
        };
        mp3s::Chapter chapter;
        chapter.id = text("id").value_or("");
        const JsonMember *start = find(members, "start");
        const JsonMember *end = find(members, "end");
        chapter.startMs = isNull(start) ? 0 : milliseconds(start->value);
        chapter.endMs = isNull(end) ? 0 : milliseconds(end->value);
        chapter.title = text("title");
        chapter.subtitle = text("subtitle");
        chapter.url = text("url");
        view_.chapters.push_back(chapter);
    }
}

}  // namespace mp3summary
