// shown_text.cpp -- the rule for showing a summary's texts as UTF-8.
#include "shown_text.hpp"

#include <functional>
#include <vector>

#include "encoding_guess.hpp"
#include "legacy_decoding.hpp"
#include "utf8_validity.hpp"

namespace mp3summary {

namespace {

// Turns a summary's texts into UTF-8 while leaving those already valid untouched. One visitor
// reaches the title, author, comments and each property's name and text, so detection and decoding
// cover the same fields. A single encoding is chosen per summary and applied to its invalid texts.
void forEachText(Summary &summary, const std::function<void(std::string &)> &visit) {
    for (std::optional<std::string> *text : {&summary.title, &summary.author, &summary.comments}) {
        if (*text) visit(**text);
    }
    for (Property &property : summary.properties) {
        if (property.name) visit(*property.name);
        if (property.text) visit(*property.text);
    }
}

}  // namespace

std::string legacyEncodingOf(const Summary &summary, const std::string &forcedEncoding) {
    if (!forcedEncoding.empty()) return forcedEncoding;
    // Code page 0 counts as not given; a page whose encoding can't be decoded also falls through
    // to guessing.
    if (summary.codePage != 0) {
        const std::string named = encodingForCodePage(summary.codePage);
        if (canDecode(named)) return named;
    }
    std::vector<std::string> legacyTexts;
    // The visitor needs mutable strings, so the const summary is copied even though nothing is
    // changed here.
    Summary copy = summary;
    forEachText(copy, [&](std::string &text) {
        if (!isValidUtf8(text)) legacyTexts.push_back(text);
    });
    if (legacyTexts.empty()) return kFallbackEncoding;
    return guessEncoding(legacyTexts);
}

Summary toUtf8(const Summary &summary, const std::string &forcedEncoding) {
    Summary shown = summary;
    bool anyLegacy = false;
    forEachText(shown, [&](std::string &text) { anyLegacy = anyLegacy || !isValidUtf8(text); });
    // All-valid summaries return before any encoding is looked up.
    if (!anyLegacy) return shown;
    const std::string encoding = legacyEncodingOf(summary, forcedEncoding);
    forEachText(shown, [&](std::string &text) {
        if (!isValidUtf8(text)) text = decodeToUtf8(text, encoding);
    });
    return shown;
}

}  // namespace mp3summary
