// display_decoding.cpp -- the rule for showing a file's texts as UTF-8.
#include "display_decoding.hpp"

#include <cstring>

#include "encoding_guess.hpp"
#include "legacy_decoding.hpp"
#include "utf8_validity.hpp"
#include "western_plausibility.hpp"

namespace mp3s_impl {

// Keeps a view, not a copy, so the text's bytes must stay in place until choose has read them.
void DisplayDecoding::keepLegacy(std::string_view text) {
    if (legacyCount_ < kHeldTexts) {
        legacy_[legacyCount_++] = text;
        return;
    }
    // Past the held ones, all of them move to the vector, so that they stay in one row.
    if (moreLegacy_.empty()) moreLegacy_.assign(legacy_.begin(), legacy_.end());
    // With 16 texts held, the 17th is the first to get here: the vector takes those 16 and then
    // this one. legacyCount_ stays at 16 from then on.
    moreLegacy_.push_back(text);
}

void DisplayDecoding::consider(const char *text) {
    if (text == nullptr) return;
    const std::string_view view(text);
    if (!isValidUtf8(view)) keepLegacy(view);
}

void DisplayDecoding::consider(const RawSummary &summary) {
    consider(summary.title);
    consider(summary.author);
    consider(summary.comments);
    for (const RawProperty &property : summary.properties) {
        consider(property.name);
        consider(property.text);
    }
}

void DisplayDecoding::considerTag(const char *text) {
    if (text == nullptr) return;
    const std::string_view view(text);
    // The two tests match those in tagShown, so a text that will be repaired without an encoding
    // has no say in the choice.
    if (!isValidUtf8(view) && !isMostlyUtf8(view)) keepLegacy(view);
}

void DisplayDecoding::consider(const TagFrames &frames) {
    for (const TagFrame &frame : frames.frames) considerTag(frame.descriptor);
    for (const char *value : frames.values) considerTag(value);
}

void DisplayDecoding::choose(const std::string &forcedEncoding, uint32_t codePage) {
    encoding_.clear();
    // Even a forced encoding goes unused when no text needs decoding, and encoding() stays empty.
    if (legacyCount_ == 0) return;
    if (!forcedEncoding.empty()) {
        encoding_ = forcedEncoding;
        return;
    }
    // 0 means no code page was given. A page such as 1251 is tried as "CP1251"; a name that cannot
    // be decoded falls through to the tests below.
    if (codePage != 0) {
        const std::string named = encodingForCodePage(codePage);
        if (canDecode(named)) {
            encoding_ = named;
            return;
        }
    }
    // The declaration stands while the bytes read well as what taggers mean by it.
    const std::string_view *legacy = moreLegacy_.empty() ? legacy_.data() : moreLegacy_.data();
    const size_t count = moreLegacy_.empty() ? legacyCount_ : moreLegacy_.size();
    bool western = true;
    // One implausible text ends the loop and sends all of them to the guess, the plausible ones
    // included, since a file gets a single encoding.
    for (size_t index = 0; index < count && western; ++index) western = isPlausibleWindows1252(legacy[index]);
    encoding_ = western ? kFallbackEncoding : guessEncoding(legacy, count);
}

const char *DisplayDecoding::overrideWarning(const std::string &forcedEncoding) const {
    if (encoding_.empty() || !forcedEncoding.empty() || encoding_ == kFallbackEncoding) return nullptr;
    // Held in a member because the caller gets a bare pointer, good until the next warning is
    // built or this object goes.
    warning_ = "text declared ISO-8859-1 read as " + encoding_;
    return warning_.c_str();
}

const char *DisplayDecoding::shown(const char *text) {
    if (text == nullptr || isValidUtf8(text)) return text;
    return texts_.copy(decodeToUtf8(text, encoding_.empty() ? kFallbackEncoding : encoding_));
}

void DisplayDecoding::show(RawSummary &summary) {
    summary.title = shown(summary.title);
    summary.author = shown(summary.author);
    summary.comments = shown(summary.comments);
    for (RawProperty &property : summary.properties) {
        property.name = shown(property.name);
        property.text = shown(property.text);
    }
}

const char *DisplayDecoding::tagShown(const char *text) {
    if (text == nullptr || isValidUtf8(text)) return text;
    // Comes before the chosen encoding is looked at, so even a forced one does not touch such a
    // text.
    if (isMostlyUtf8(text)) return texts_.copy(withReplacementCharacters(text));
    return texts_.copy(decodeToUtf8(text, encoding_.empty() ? kFallbackEncoding : encoding_));
}

void DisplayDecoding::show(TagFrames &frames) {
    for (TagFrame &frame : frames.frames) frame.descriptor = tagShown(frame.descriptor);
    for (const char *&value : frames.values) value = tagShown(value);
}

const char *id3v1Text(const char *stored, size_t capacity, TextPool &texts) {
    if (stored == nullptr) return nullptr;
    std::string_view view(stored);
    // Only a text that reaches the field's end can have been cut there; a shorter one ended by
    // itself.
    if (view.size() >= capacity) {
        view = view.substr(0, capacity);
        const size_t whole = withoutCutSequence(view);
        if (whole != std::string_view::npos) view = view.substr(0, whole);
    }
    while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
    if (view.empty()) return nullptr;
    // The view still starts at `stored`, so equal lengths mean nothing was dropped. "Song" with
    // two trailing spaces is 4 against 6 and needs a copy, having no terminator after the "g".
    return view.size() == std::strlen(stored) ? stored : texts.copy(view);
}

}  // namespace mp3s_impl
