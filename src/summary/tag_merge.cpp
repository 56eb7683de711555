// tag_merge.cpp -- field by field: a property's description names its frame, the frame its key.
#include "tag_merge.hpp"

#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common_keys.hpp"
#include "genre_names.hpp"
#include "genre_resolution.hpp"
#include "mp3reader.h"

namespace mp3s_impl {

namespace {

// What a property's name says about it.
constexpr int kOtherProperty = -1;
constexpr int kUserText = -2;    // TXXX: "description=value"
constexpr int kUserUrl = -3;     // WXXX: the same
// Must stay larger than any key's index, or the two ranges would overlap: index 3 is returned as 3
// for the first frame and as 103 for the second.
constexpr int kSecondFrame = 100;  // added to a key's index when the key's second frame gave it

// Null for a null identifier as well as for one that the table lacks, so a key without a second
// frame simply has no description to match.
const char *descriptionOf(const char *identifier) {
    if (identifier == nullptr) return nullptr;
    for (const FrameInfoEntry &row : FrameInfo) {
        if (std::strcmp(row.identifier, identifier) == 0) return row.description;
    }
    return nullptr;
}

// The descriptions of the common keys' frames, looked up in FrameInfo once per process
// rather than once per property.
struct KeyDescriptions {
    std::array<const char *, kCommonKeyCount> first{};
    std::array<const char *, kCommonKeyCount> second{};
    const char *userText = nullptr;
    const char *userUrl = nullptr;
};

// A function-local static is initialised once, even when several threads arrive together, and is
// only read afterwards.
const KeyDescriptions &keyDescriptions() {
    static const KeyDescriptions descriptions = [] {
        KeyDescriptions found;
        for (size_t index = 0; index < kCommonKeyCount; ++index) {
            found.first[index] = descriptionOf(kCommonKeys[index].frame);
            found.second[index] = descriptionOf(kCommonKeys[index].secondFrame);
        }
        found.userText = descriptionOf("TXXX");
        found.userUrl = descriptionOf("WXXX");
        return found;
    }();
    return descriptions;
}

// Compares descriptions, not frame identifiers, because the description is what a property carries
// as its name. The first key that matches wins, and user text and user links are tried only after
// all the common keys.
int classify(const char *name) {
    const KeyDescriptions &descriptions = keyDescriptions();
    for (size_t index = 0; index < kCommonKeyCount; ++index) {
        const char *first = descriptions.first[index];
        if (first != nullptr && std::strcmp(first, name) == 0) return static_cast<int>(index);
        const char *second = descriptions.second[index];
        if (second != nullptr && std::strcmp(second, name) == 0) {
            return static_cast<int>(index) + kSecondFrame;
        }
    }
    if (std::strcmp(name, descriptions.userText) == 0) return kUserText;
    if (std::strcmp(name, descriptions.userUrl) == 0) return kUserUrl;
    return kOtherProperty;
}

bool present(const char *text) { return text != nullptr && text[0] != '\0'; }

// Cuts spaces and tabs at the end only. The view points into `name` and copies nothing.
std::string_view trimmedName(const char *name) {
    std::string_view view(name);
    while (!view.empty() && (view.back() == ' ' || view.back() == '\t')) view.remove_suffix(1);
    return view;
}

}  // namespace

// Code page 0 means none is known. If several rows share a code page, the first one gives the
// language.
const char *languageOfCodePage(uint32_t codePage) {
    if (codePage == 0) return nullptr;
    for (const CodePageEntry &row : CodePage) {
        if (row.codePage == codePage) return row.language;
    }
    return nullptr;
}

// The sources are taken by rank: ID3v2, then APE, then ID3v1, with a later one filling only the
// common keys still empty. The result holds pointers into the sources, the pool and static tables,
// so `texts` and the sources must outlive it.
Tags mergeTags(const RawSummary *id3v2, const Id3v1Fields *id3v1, TextPool &texts, const Tags *ape) {
    std::array<const char *, kCommonKeyCount> common{};
    std::array<const char *, kCommonKeyCount> fromSecondFrame{};
    Tags userKeys;
    Tags otherKeys;
    // Holds views, not strings, so whatever is inserted must point to text that lasts: a pool copy
    // or the APE tag's own key, never the local `key`.
    std::unordered_set<std::string_view> seen;

    if (id3v2 != nullptr) {
        // Keyed by the pointer, not the text, so a name is classified once for each address. Equal
        // names at different addresses are classified again, with the same answer.
        std::unordered_map<const char *, int> kinds;
        for (const RawProperty &property : id3v2->properties) {
            if (property.name == nullptr || !present(property.text)) continue;
            auto found = kinds.find(property.name);
            if (found == kinds.end()) found = kinds.emplace(property.name, classify(property.name)).first;
            const int kind = found->second;
            // Kept apart from the first frame's values, so that the order of the frames in the tag
            // cannot decide which of the two wins.
            if (kind >= kSecondFrame) {
                auto &slot = fromSecondFrame[static_cast<size_t>(kind - kSecondFrame)];
                if (slot == nullptr) slot = property.text;
            } else if (kind >= 0) {
                auto &slot = common[static_cast<size_t>(kind)];
                if (slot == nullptr) slot = property.text;
            } else if (kind == kUserText || kind == kUserUrl) {
                const std::string_view text(property.text);
                // Splits at the first equals sign: "a=b=c" gives the description "a" and the value
                // "b=c". Without a sign the whole text is the value and the key is the bare
                // prefix.
                const size_t equals = text.find('=');
                const std::string_view description =
                    equals == std::string_view::npos ? std::string_view() : text.substr(0, equals);
                const std::string_view value =
                    equals == std::string_view::npos ? text : text.substr(equals + 1);
                // Skipped before the key is marked as seen, so a later property with the same
                // description and a real value still gets in.
                if (value.empty()) continue;
                std::string key = kind == kUserText ? "TXXX:" : "WXXX:";
                key.append(description.data(), description.size());
                if (seen.count(key) != 0) continue;
                const char *keptKey = texts.copy(key);
                seen.insert(keptKey);
                userKeys.emplace_back(keptKey, texts.copy(value));
            } else {
                const std::string_view key = trimmedName(property.name);
                if (key.empty() || seen.count(key) != 0) continue;
                const char *keptKey = texts.copy(key);
                seen.insert(keptKey);
                otherKeys.emplace_back(keptKey, property.text);
            }
        }
        // The summary's own title and comments replace what the properties gave, but only when
        // they are not empty.
        if (present(id3v2->title)) common[kTitleKey] = id3v2->title;
        if (present(id3v2->comments)) common[kCommentKey] = id3v2->comments;
        if (common[kGenreKey] != nullptr) {
            const std::string genre = resolveGenre(common[kGenreKey]);
            // A genre that resolves to nothing empties the slot again, which lets the APE or ID3v1
            // genre fill it below.
            common[kGenreKey] = genre.empty() ? nullptr : texts.copy(genre);
        }
        // The date is the one key whose second frame is used, and only when the first frame gave
        // none.
        if (common[kDateKey] == nullptr) common[kDateKey] = fromSecondFrame[kDateKey];
        // Overwrites the slot even with null, so the language never comes from an ID3v2 property,
        // though an APE tag may still supply it.
        common[kLanguageKey] = languageOfCodePage(id3v2->codePage);
    }

    if (ape != nullptr) {
        for (const auto &tag : *ape) {
            size_t index = 0;
            while (index < kCommonKeyCount && std::strcmp(kCommonKeys[index].key, tag.first) != 0) ++index;
            // An index that reached the count means that no common key matched; the comparison is
            // exact, including case.
            if (index < kCommonKeyCount) {
                if (common[index] != nullptr) continue;
                if (index == kGenreKey) {
                    const std::string genre = resolveGenre(tag.second);
                    common[index] = genre.empty() ? nullptr : texts.copy(genre);
                } else {
                    common[index] = tag.second;
                }
            } else if (seen.insert(tag.first).second) {
                // The set is shared with the ID3v2 keys, so a key already taken from there, or met
                // earlier in this tag, is not added twice.
                otherKeys.emplace_back(tag.first, tag.second);
            }
        }
    }

    if (id3v1 != nullptr) {
        // Leaves a filled slot alone and ignores null and empty texts, so the calls below need no
        // checks of their own.
        auto fill = [&](size_t index, const char *text) {
            if (common[index] == nullptr && present(text)) common[index] = text;
        };
        fill(kTitleKey, id3v1->title);
        fill(kArtistKey, id3v1->artist);
        fill(kAlbumKey, id3v1->album);
        fill(kCommentKey, id3v1->comment);
        fill(kDateKey, id3v1->year);
        // Track 0 means none. The number needs a copy in the pool, because the string made here
        // ends with the statement.
        if (id3v1->track > 0) fill(kTrackKey, texts.copy(std::to_string(id3v1->track)));
        fill(kGenreKey, genreName(static_cast<uint64_t>(id3v1->genre)));
    }

    // Common keys come first in table order, then the user keys, then the others in the order they
    // were met. The reserved size is an upper bound, as empty common slots are skipped.
    Tags tags;
    tags.reserve(kCommonKeyCount + userKeys.size() + otherKeys.size());
    for (size_t index = 0; index < kCommonKeyCount; ++index) {
        if (common[index] != nullptr) tags.emplace_back(kCommonKeys[index].key, common[index]);
    }
    tags.insert(tags.end(), userKeys.begin(), userKeys.end());
    tags.insert(tags.end(), otherKeys.begin(), otherKeys.end());
    return tags;
}

}  // namespace mp3s_impl
