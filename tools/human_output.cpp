// human_output.cpp -- aligned labels and values, genre names, escaped control characters.
#include "human_output.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "audio_line.hpp"
#include "control_escape.hpp"
#include "described_labels.hpp"
#include "tag_labels.hpp"

namespace mp3summary {

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Counts the bytes that do not continue a UTF-8 character (continuation bytes have the form
// 10xxxxxx). "é" is two bytes but counts as one, so accented labels do not shift the column.
size_t codePoints(const std::string &utf8) {
    size_t count = 0;
    for (char byte : utf8) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

std::string shown(std::optional<std::string_view> text) {
    return text ? escapeControls(std::string(*text)) : std::string();
}

// Measures the widest label first, then pads each value to that column. With "Code page" (9) as
// the widest, "Title" (5) gets 9 - 5 + 1 = 5 spaces after its colon. Only the path is escaped
// here; callers must pass rows whose labels and values already are.
std::string block(const std::string &path, const Rows &rows) {
    size_t width = 0;
    for (const auto &row : rows) width = std::max(width, codePoints(row.first));
    std::string out = escapeControls(path) + "\n";
    for (const auto &row : rows) {
        out += "  " + row.first + ":";
        // An empty value gets no padding either, so its line ends at the colon without trailing
        // spaces.
        if (!row.second.empty()) out += std::string(width - codePoints(row.first) + 1, ' ') + row.second;
        out += "\n";
    }
    return out;
}

// 45 KB, 1.2 MB: a size at a glance.
std::string sizeText(uint64_t bytes) {
    char text[32];
    if (bytes < 1000) {
        std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
    } else if (bytes < 1000 * 1000) {
        // Units are decimal, and adding 500 rounds to the nearest thousand: 45499 bytes give 45 KB
        // and 45500 give 46 KB. The division truncates, so without it 45999 would show as 45 KB.
        std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>((bytes + 500) / 1000));
    } else {
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    }
    return text;
}

// "front_cover, image/jpeg, 600×600, 45 KB"; a linked picture by its URL, which stands for its
// bytes; a picture the file's end cuts short marked so.
std::string pictureText(const mp3s::Picture &picture) {
    std::string value = escapeControls(std::string(picture.type));
    // Returns early, so a linked picture shows neither MIME type, dimensions nor size.
    if (picture.url) return value + ", " + escapeControls(std::string(*picture.url));
    value += ", " + escapeControls(std::string(picture.mime));
    // A width of 0 leaves the dimensions out instead of printing a zero. The escaped bytes below
    // are the UTF-8 multiplication sign.
    if (picture.width != 0) {
        value += ", " + std::to_string(picture.width) + "\xC3\x97" + std::to_string(picture.height);
    }
    value += ", " + sizeText(picture.bytes);
    if (picture.truncated) value += ", truncated";
    return value;
}

void addMediaRows(const HumanView &view, Rows &rows) {
    for (const mp3s::Picture &picture : view.pictures) {
        rows.emplace_back("Picture", pictureText(picture));
    }
    for (size_t index = 0; index < view.chapters.size(); ++index) {
        const mp3s::Chapter &chapter = view.chapters[index];
        // The bytes between the two times are a UTF-8 en dash. Chapters are numbered from 1 in the
        // label, though the index starts at 0.
        std::string value = millisecondsText(chapter.startMs) + "\xE2\x80\x93" + millisecondsText(chapter.endMs);
        if (chapter.title) value += " " + escapeControls(std::string(*chapter.title));
        rows.emplace_back("Chapter " + std::to_string(index + 1), value);
    }
}

}  // namespace

// Collects the result into a HumanView so that both sources share one layout. Tag texts are
// copied, with an empty string for a missing key or value. Pictures and chapters are dereferenced
// unchecked, which relies on the result having one for each index below its count.
std::string humanBlock(const std::string &path, const mp3s::Result &result) {
    HumanView view;
    for (size_t index = 0; index < result.tagCount(); ++index) {
        view.tags.emplace_back(result.tagKey(index).value_or(""), result.tagValue(index).value_or(""));
    }
    view.audio = result.audio();
    for (size_t index = 0; index < result.pictureCount(); ++index) view.pictures.push_back(*result.picture(index));
    for (size_t index = 0; index < result.chapterCount(); ++index) view.chapters.push_back(*result.chapter(index));
    return humanBlock(path, view);
}

std::string humanBlock(const std::string &path, const HumanView &view) {
    Rows rows;
    for (const auto &[key, value] : view.tags) {
        // The label is the fixed one for the key if there is one, then a described one, then the
        // key itself. Only the last two are escaped.
        const char *label = labelForKey(key);
        const std::string described = label != nullptr ? std::string() : describedLabel(key);
        rows.emplace_back(label != nullptr ? label : escapeControls(described.empty() ? key : described),
                          escapeControls(value));
    }
    // The audio's line follows the tags, or stands under "(no tag)"; pictures and chapters last.
    const std::optional<mp3s::Audio> &audio = view.audio;
    // Media rows are built apart because the audio row goes between them and the tags, and because
    // they help decide whether "(no tag)" appears: a file with a picture but no tags does not show
    // it.
    Rows media;
    addMediaRows(view, media);
    if (rows.empty() && media.empty()) {
        // Written by hand because block() would put a colon after "(no tag)". The audio line
        // copies block()'s indent and single space.
        return escapeControls(path) + "\n  (no tag)\n" +
               (audio ? "  Audio: " + escapeControls(audioLine(*audio)) + "\n" : std::string());
    }
    if (audio) rows.emplace_back("Audio", escapeControls(audioLine(*audio)));
    rows.insert(rows.end(), media.begin(), media.end());
    return block(path, rows);
}

// Passes the result's field lookup to the overload below, copying each view into a string and
// keeping an absent field distinct from an empty one.
std::string fieldsBlock(const std::string &path, mp3s::Result &result, const std::vector<std::string> &fields) {
    return fieldsBlock(
        path,
        [&](const std::string &name) -> std::optional<std::string> {
            const auto text = result.fieldText(name, path);
            return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
        },
        fields);
}

std::string fieldsBlock(const std::string &path, const FieldTextOf &field, const std::vector<std::string> &fields) {
    Rows rows;
    for (const std::string &name : fields) {
        // The header line already shows the path.
        if (name == "file") continue;
        const char *label = labelForKey(name);
        const std::string described = label != nullptr ? std::string() : describedLabel(name);
        const std::optional<std::string> text = field(name);
        rows.emplace_back(label != nullptr ? label : escapeControls(described.empty() ? name : described),
                          text ? escapeControls(*text) : std::string());
    }
    return block(path, rows);
}

std::string rawBlock(const std::string &path, const mp3s::Result &result) {
    // These four rows appear even when their text is absent; shown() then gives an empty value and
    // the line is just the label.
    Rows rows = {
        {"Title", shown(result.rawTitle())},
        {"Author", shown(result.rawAuthor())},
        {"Comments", shown(result.rawComments())},
        {"Code page", std::to_string(result.codePage())},
    };
    for (size_t index = 0; index < result.rawPropertyCount(); ++index) {
        const auto name = result.rawPropertyName(index);
        std::string value;
        const int32_t type = result.rawPropertyType(index);
        // Type 2 is read as a number and type 1 as text. Other types keep their row, with the type
        // number in place of a value, so that no property drops out of the list.
        if (type == 2) {
            const uint64_t number = result.rawPropertyNumber(index);
            value = std::to_string(number);
            // The genre name is looked up only for a property named exactly "Genre", and a number
            // without a name stays bare. For example, 17 becomes "17 (Rock)".
            const auto genre = name && *name == "Genre" ? mp3s::genreName(number) : std::nullopt;
            if (genre) value += " (" + std::string(*genre) + ")";
        } else if (type == 1) {
            value = shown(result.rawPropertyText(index));
        } else {
            value = "(value of unknown type " + std::to_string(type) + ")";
        }
        rows.emplace_back(name ? escapeControls(std::string(*name)) : "(no name)", value);
    }
    return block(path, rows);
}

}  // namespace mp3summary
