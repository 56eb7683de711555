// stored_view.cpp -- numbers read back as the JSON wrote them (times in thousandths of a second).
#include "stored_view.hpp"

#include <cstdlib>

namespace mp3summary {

namespace {

// Absent and null count as the same thing. The comparison is with the raw value text, so a JSON
// string holding the word null still has its quotes here and stays a text.
bool isNull(const JsonMember *member) { return member == nullptr || member->value == "null"; }

// The value is a slice of a longer line with no terminator of its own, so it is copied into a
// std::string before strtoll reads it. Absent and null both give 0; a caller that must tell them
// from a real 0 checks isNull first.
int64_t integer(const JsonMember *member) {
    return isNull(member) ? 0 : std::strtoll(std::string(member->value).c_str(), nullptr, 10);
}

// The JSON's shortest digits read back to the very double that wrote them.
std::optional<double> decimal(const JsonMember *member) {
    if (isNull(member)) return std::nullopt;
    return std::strtod(std::string(member->value).c_str(), nullptr);
}

// "12.345" -> 12345, without a detour through binary fractions.
uint32_t milliseconds(std::string_view seconds) {
    // Without a point, find gives npos and substr(0, npos) takes the whole text as digits.
    const size_t point = seconds.find('.');
    std::string digits(seconds.substr(0, point));
    std::string fraction = point == std::string_view::npos ? std::string() : std::string(seconds.substr(point + 1));
    // Exactly three places are kept, by padding or cutting and never rounding: "12.5" becomes "12"
    // + "500", so 12500; "7" becomes 7000; "1.2349" becomes 1234.
    fraction.resize(3, '0');
    return uint32_t(std::strtoul((digits + fraction).c_str(), nullptr, 10));
}

}  // namespace

// Parts the line lacks are skipped, which leaves their fields in view_ as they were constructed.
StoredView::StoredView(const StoredFields &fields) {
    for (const JsonMember &tag : fields.tags()) view_.tags.emplace_back(stringText(tag.key), stringText(tag.value));
    if (!fields.audio().empty()) addAudio(fields.audio());
    if (const JsonMember *pictures = memberNamed(fields.members(), "pictures")) addPictures(pictures->value);
    if (const JsonMember *chapters = memberNamed(fields.members(), "chapters")) addChapters(chapters->value);
}

// The view is taken from the stored element, not from the parameter: a short string keeps its
// characters inside the object, so a view made before the move would dangle. Elements are only
// ever appended, which keeps earlier views valid for the life of this object.
std::string_view StoredView::kept(std::string text) {
    texts_.push_back(std::move(text));
    return texts_.back();
}

// An empty JSON string yields an empty text, not nothing, so callers can tell "" from absent.
std::optional<std::string_view> StoredView::keptText(const JsonMember *member) {
    if (isNull(member)) return std::nullopt;
    return kept(stringText(member->value));
}

// Fields that can be unknown are set only when their member has a value, or take the optional as
// it is; the others fall back to 0 or an empty text.
void StoredView::addAudio(const std::vector<JsonMember> &members) {
    mp3s::Audio audio;
    const auto text = [&](std::string_view name) { return keptText(memberNamed(members, name)); };
    const auto number = [&](std::string_view name) { return integer(memberNamed(members, name)); };
    audio.duration = decimal(memberNamed(members, "duration")).value_or(0);
    if (!isNull(memberNamed(members, "bitrate"))) audio.bitrate = uint32_t(number("bitrate"));
    audio.sampleRate = uint32_t(number("sample_rate"));
    audio.channels = uint32_t(number("channels"));
    audio.channelMode = text("channel_mode").value_or("");
    audio.mpegVersion = text("mpeg_version").value_or("");
    audio.layer = uint32_t(number("layer"));
    const JsonMember *vbr = memberNamed(members, "vbr");
    audio.vbr = vbr != nullptr && vbr->value == "true";
    if (!isNull(memberNamed(members, "frames"))) audio.frames = number("frames");
    audio.encoder = text("encoder");
    // Guarded because a delay of 0 is a real value, which integer() alone would also give for an
    // absent member.
    if (!isNull(memberNamed(members, "encoder_delay"))) audio.encoderDelay = int32_t(number("encoder_delay"));
    if (!isNull(memberNamed(members, "encoder_padding"))) audio.encoderPadding = int32_t(number("encoder_padding"));
    audio.durationFrom = text("duration_from").value_or("");
    audio.audioOffset = uint64_t(number("audio_offset"));
    audio.streamDuration = decimal(memberNamed(members, "stream_duration")).value_or(0);
    audio.encoderSettings = text("encoder_settings");
    if (!isNull(memberNamed(members, "lowpass"))) audio.lowpass = uint32_t(number("lowpass"));
    // The optional is passed on whole, so a gain of 0 dB stays distinct from no gain.
    audio.trackGain = decimal(memberNamed(members, "replaygain_track_gain"));
    audio.trackPeak = decimal(memberNamed(members, "replaygain_track_peak"));
    view_.audio = audio;
}

void StoredView::addPictures(std::string_view list) {
    for (const std::string_view element : elementsOf(list)) {
        const std::vector<JsonMember> members = membersOf(element);
        // Absent texts become empty here; url below goes through keptText directly to stay
        // optional.
        const auto text = [&](std::string_view name) { return keptText(memberNamed(members, name)).value_or(""); };
        mp3s::Picture picture;
        picture.type = text("type");
        picture.typeCode = uint32_t(integer(memberNamed(members, "type_code")));
        picture.mime = text("mime");
        picture.description = text("description");
        picture.bytes = uint64_t(integer(memberNamed(members, "bytes")));
        picture.width = uint32_t(integer(memberNamed(members, "width")));
        picture.height = uint32_t(integer(memberNamed(members, "height")));
        picture.url = keptText(memberNamed(members, "url"));
        const JsonMember *truncated = memberNamed(members, "truncated");
        picture.truncated = truncated != nullptr && truncated->value == "true";
        view_.pictures.push_back(picture);
    }
}

void StoredView::addChapters(std::string_view list) {
    for (const std::string_view element : elementsOf(list)) {
        const std::vector<JsonMember> members = membersOf(element);
        // Unlike its namesake in addPictures, this one keeps absence, which title, subtitle and
        // url pass on; only id falls back to an empty text.
        const auto text = [&](std::string_view name) { return keptText(memberNamed(members, name)); };
        mp3s::Chapter chapter;
        chapter.id = text("id").value_or("");
        const JsonMember *start = memberNamed(members, "start");
        const JsonMember *end = memberNamed(members, "end");
        // The null check comes first because milliseconds takes bare digits: a start of 83.5 gives
        // 83500.
        chapter.startMs = isNull(start) ? 0 : milliseconds(start->value);
        chapter.endMs = isNull(end) ? 0 : milliseconds(end->value);
        chapter.title = text("title");
        chapter.subtitle = text("subtitle");
        chapter.url = text("url");
        view_.chapters.push_back(chapter);
    }
}

}  // namespace mp3summary
