// display_decoding.hpp -- one file's texts in UTF-8: valid UTF-8 kept, the rest from one encoding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/bytes.hpp"
#include "tags/tags.hpp"

namespace mp3s_impl {

// Collect every text of the file first, then choose, then show each.
class DisplayDecoding {
public:
    explicit DisplayDecoding(TextPool &texts) : texts_(texts) {}

    void consider(const char *text);
    void consider(const RawSummary &summary);
    // A tag text that is mostly UTF-8 needs no legacy encoding: see tagShown.
    void considerTag(const char *text);
    void consider(const TagFrames &frames);

    // The encoding is the forced one when given, else the tag's code page (TLAN) when iconv
    // knows it, else Windows-1252 while every text reads plausibly so, else the guess over
    // all the texts that are not UTF-8.
    void choose(const std::string &forcedEncoding, uint32_t codePage);
    // The encoding chosen, or empty when every text was UTF-8 already.
    const std::string &encoding() const { return encoding_; }
    // The warning due when the chosen encoding overrides what the texts declared (not when the
    // caller forced it), or null.
    const char *overrideWarning(const std::string &forcedEncoding) const;

    // `text` itself when it is UTF-8 (or null), else its decoded copy.
    const char *shown(const char *text);
    void show(RawSummary &summary);
    // As shown, but a text that is mostly UTF-8 keeps its sequences and each bad byte becomes
    // U+FFFD, whatever encoding its frame declared.
    const char *tagShown(const char *text);
    void show(TagFrames &frames);

private:
    // A file's few legacy texts are held in place, so that deciding allocates nothing unless
    // it has to guess; the rare file of many more keeps them all in `moreLegacy_`.
    static constexpr size_t kHeldTexts = 16;
    void keepLegacy(std::string_view text);

    TextPool &texts_;
    std::array<std::string_view, kHeldTexts> legacy_;
    size_t legacyCount_ = 0;
    std::vector<std::string_view> moreLegacy_;
    std::string encoding_;
    mutable std::string warning_;
};

// An ID3v1 field as people read it: a last UTF-8 sequence cut at the field's end (the text
// fills all `capacity` bytes) dropped, then the padding (trailing spaces) trimmed. Null when
// nothing is left; otherwise a zero-terminated text in `texts` (or `stored` itself).
const char *id3v1Text(const char *stored, size_t capacity, TextPool &texts);

}  // namespace mp3s_impl
