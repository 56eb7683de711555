// tag_merge.cpp -- frame by frame: each frame under its key from the key table, or under a name
// of its own; ID3v1 fills the gaps.
#include "tag_merge.hpp"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common_keys.hpp"
#include "genre_names.hpp"
#include "genre_resolution.hpp"
#include "id3/frame_identifier_words.hpp"
#include "id3/frame_text.hpp"
#include "position_numbers.hpp"
#include "tag_dates.hpp"

namespace mp3s_impl {

namespace {

constexpr size_t kNoKey = SIZE_MAX;

constexpr size_t kBuckets = 256;
constexpr int16_t kNoRow = -1;

size_t bucketOf(uint32_t word) { return (word * 2654435761u) >> 24; }

// The key table's rows grouped by key, and found by identifier, worked out once per process.
struct KeyTable {
    std::array<uint32_t, kCommonKeyCount> words{};
    std::array<int16_t, kBuckets> firstInBucket{};
    std::array<int16_t, kCommonKeyCount> nextInBucket{};
    std::array<size_t, kCommonKeyCount> keyOfRow{};
    std::vector<size_t> firstRow;  // per key, and one past the last row at the end
    std::vector<bool> fromId3v1;   // per key: a trailer field may give it
    size_t title = kNoKey, artist = kNoKey, album = kNoKey, comment = kNoKey, date = kNoKey,
           track = kNoKey, genre = kNoKey;
};

const KeyTable &keyTable() {
    static const KeyTable table = [] {
        KeyTable made;
        made.firstInBucket.fill(kNoRow);
        for (size_t row = 0; row < kCommonKeyCount; ++row) {
            made.words[row] = mp3::identifierWordOf(kCommonKeys[row].frame);
            int16_t &head = made.firstInBucket[bucketOf(made.words[row])];
            made.nextInBucket[row] = head;
            head = static_cast<int16_t>(row);
            if (row == 0 || std::strcmp(kCommonKeys[row].key, kCommonKeys[row - 1].key) != 0) {
                made.firstRow.push_back(row);
            }
            const size_t key = made.firstRow.size() - 1;
            made.keyOfRow[row] = key;
            const std::string_view name(kCommonKeys[row].key);
            if (name == "title") made.title = key;
            if (name == "artist") made.artist = key;
            if (name == "album") made.album = key;
            if (name == "comment") made.comment = key;
            if (name == "date") made.date = key;
            if (name == "track") made.track = key;
            if (name == "genre") made.genre = key;
        }
        made.firstRow.push_back(kCommonKeyCount);
        made.fromId3v1.assign(made.firstRow.size(), false);
        for (size_t key : {made.title, made.artist, made.album, made.comment, made.date, made.track,
                           made.genre}) {
            if (key != kNoKey) made.fromId3v1[key] = true;
        }
        return made;
    }();
    return table;
}

bool present(const char *text) { return text != nullptr && text[0] != '\0'; }

uint32_t wordOf(const TagFrame &frame) { return mp3::identifierWordOf(frame.identifier); }

// Whether `row` takes `frame`, whose identifier is the row's.
bool takes(const CommonKey &row, const TagFrame &frame, bool chosenComment) {
    if (row.described != nullptr) {
        return frame.valueCount > 0 && frame.descriptor != nullptr &&
               strcasecmp(frame.descriptor, row.described) == 0;
    }
    switch (row.reading) {
        case KeyReading::kComment:
            return chosenComment && frame.valueCount > 0;
        case KeyReading::kLyrics:
            return !present(frame.descriptor) && frame.valueCount > 0;
        case KeyReading::kRating:
            return frame.descriptor != nullptr;  // a well-formed POPM
        case KeyReading::kPlayCount:
            return frame.hasCounter;
        case KeyReading::kFlag:
            return true;
        default:
            return frame.valueCount > 0;
    }
}

struct Hit {
    uint32_t row;
    uint32_t frame;
};

// A key named by a frame's descriptor or identifier, with its frames.
struct NamedKey {
    const char *key;
    bool people;
    std::vector<uint32_t> frames;
};

// The key of a frame that no row takes, or empty when it has none and is dropped.
std::string ownName(const TagFrame &frame) {
    const auto described = [&](const char *prefix) {
        return std::string(prefix) + (frame.descriptor != nullptr ? frame.descriptor : "");
    };
    switch (frame.shape) {
        case FrameShape::kUserText: return described("TXXX:");
        case FrameShape::kUserUrl: return described("WXXX:");
        // An undescribed comment that was not chosen says what the chosen one says.
        case FrameShape::kComment: return present(frame.descriptor) ? described("comment:") : "";
        case FrameShape::kLyrics: return described("lyrics:");
        case FrameShape::kText:
        case FrameShape::kUrl:
        case FrameShape::kLanguageText:
        case FrameShape::kPeople:
            return frame.identifier;
        default:
            return std::string();
    }
}

bool binaryListed(const TagFrame &frame) {
    return frame.shape == FrameShape::kBinary || frame.shape == FrameShape::kUniqueId;
}

class Builder {
public:
    Builder(const TagFrames *frames, TextPool &texts, MergedTags &merged)
        : frames_(frames), texts_(texts), merged_(merged) {}

    std::vector<const char *> &scratch() { return values_; }

    void addValuesOf(const TagFrame &frame) {
        for (uint32_t index = 0; index < frame.valueCount; ++index) {
            values_.push_back(frames_->values[frame.firstValue + index]);
        }
    }
    // "role: name" for each pair; a name without a role stands alone.
    void addPeopleOf(const TagFrame &frame) {
        for (uint32_t index = 0; index < frame.valueCount; index += 2) {
            const char *role = frames_->values[frame.firstValue + index];
            const char *name =
                index + 1 < frame.valueCount ? frames_->values[frame.firstValue + index + 1] : "";
            if (!present(role) && !present(name)) continue;
            if (!present(role)) {
                values_.push_back(name);
            } else if (!present(name)) {
                values_.push_back(role);
            } else {
                values_.push_back(texts_.copy(std::string(role) + ": " + name));
            }
        }
    }
    const char *firstValueOf(const TagFrame &frame) const {
        return frame.valueCount > 0 ? frames_->values[frame.firstValue] : nullptr;
    }
    void add(const std::string &text) { values_.push_back(texts_.copy(text)); }

    // The values gathered so far under `key`, duplicates dropped, joined for display.
    void emit(const char *key) {
        if (values_.empty()) return;
        std::vector<const char *> &kept = kept_;
        kept.clear();
        // Past a few values, a set finds the repeated ones: a tag may hold a million frames.
        constexpr size_t kFewValues = 16;
        std::unordered_set<std::string_view> seen;
        for (const char *value : values_) {
            if (!present(value)) continue;
            bool again = false;
            if (values_.size() <= kFewValues) {
                again = std::any_of(kept.begin(), kept.end(),
                                    [&](const char *other) { return std::strcmp(other, value) == 0; });
            } else {
                again = !seen.insert(value).second;
            }
            if (!again) kept.push_back(value);
        }
        values_.clear();
        if (kept.empty()) return;
        const char *shown = kept[0];
        if (kept.size() > 1) {
            std::string joined;
            for (const char *value : kept) {
                if (!joined.empty()) joined += '/';
                joined += value;
            }
            shown = texts_.copy(joined);
        }
        merged_.tags.emplace_back(key, shown);
        merged_.spans.emplace_back(static_cast<uint32_t>(merged_.values.size()),
                                   static_cast<uint32_t>(kept.size()));
        merged_.values.insert(merged_.values.end(), kept.begin(), kept.end());
    }

private:
    const TagFrames *frames_;
    TextPool &texts_;
    MergedTags &merged_;
    std::vector<const char *> values_;
    std::vector<const char *> kept_;
};

}  // namespace

MergedTags mergeTags(const TagFrames *id3v2, const Id3v1Fields *id3v1, TextPool &texts) {
    const KeyTable &table = keyTable();
    MergedTags merged;
    std::vector<Hit> hits;
    if (id3v2 != nullptr) hits.reserve(id3v2->frames.size() + 8);
    merged.tags.reserve(32);
    merged.spans.reserve(32);
    merged.values.reserve(32);
    std::vector<NamedKey> named;
    std::unordered_map<std::string, size_t> namedIndex;

    if (id3v2 != nullptr) {
        // The comment by the reader's rule: what people wrote before a described one.
        int32_t keptRank = mp3::kNoComment;
        size_t chosen = SIZE_MAX;
        for (size_t index = 0; index < id3v2->frames.size(); ++index) {
            const TagFrame &frame = id3v2->frames[index];
            if (frame.shape != FrameShape::kComment || frame.valueCount == 0) continue;
            if (!mp3::commentReplaces(keptRank, frame.commentRank)) continue;
            keptRank = frame.commentRank;
            chosen = index;
        }
        for (size_t index = 0; index < id3v2->frames.size(); ++index) {
            const TagFrame &frame = id3v2->frames[index];
            const uint32_t word = wordOf(frame);
            bool taken = false;
            for (int16_t row = table.firstInBucket[bucketOf(word)]; row != kNoRow;
                 row = table.nextInBucket[static_cast<size_t>(row)]) {
                const size_t at = static_cast<size_t>(row);
                if (table.words[at] != word || !takes(kCommonKeys[at], frame, index == chosen)) continue;
                hits.push_back(Hit{static_cast<uint32_t>(at), static_cast<uint32_t>(index)});
                taken = true;
            }
            if (taken) continue;
            if (binaryListed(frame)) {
                BinaryFrame binary;
                std::memcpy(binary.identifier, frame.identifier, sizeof(binary.identifier));
                if (std::strcmp(frame.identifier, "GEOB") == 0) {
                    binary.description = present(frame.descriptor) ? frame.descriptor : nullptr;
                } else {
                    binary.owner = present(frame.descriptor) ? frame.descriptor : nullptr;
                }
                binary.bytes = frame.bytes;
                merged.binary.push_back(binary);
                continue;
            }
            if (frame.valueCount == 0) continue;
            std::string name = ownName(frame);
            if (name.empty()) continue;
            auto found = namedIndex.find(name);
            if (found == namedIndex.end()) {
                const char *kept = texts.copy(name);
                found = namedIndex.emplace(std::move(name), named.size()).first;
                named.push_back(NamedKey{kept, frame.shape == FrameShape::kPeople, {}});
            }
            named[found->second].frames.push_back(static_cast<uint32_t>(index));
        }
    }
    // Row by row, each row's frames in tag order: counted, then placed.
    std::array<std::pair<size_t, size_t>, kCommonKeyCount> rowHits{};
    std::array<bool, kCommonKeyCount> keyHasHits{};
    for (const Hit &hit : hits) {
        ++rowHits[hit.row].second;
        keyHasHits[table.keyOfRow[hit.row]] = true;
    }
    size_t offset = 0;
    for (auto &span : rowHits) {
        span.first = offset;
        offset += span.second;
    }
    std::vector<uint32_t> placed(hits.size());  // the frames of the hits, row by row
    {
        std::array<size_t, kCommonKeyCount> next{};
        for (size_t row = 0; row < kCommonKeyCount; ++row) next[row] = rowHits[row].first;
        for (const Hit &hit : hits) placed[next[hit.row]++] = hit.frame;
    }
    hits = std::vector<Hit>();

    Builder builder(id3v2, texts, merged);
    const auto firstFrameOf = [&](size_t row) -> const TagFrame & {
        return id3v2->frames[placed[rowHits[row].first]];
    };
    const size_t keyCount = table.firstRow.size() - 1;
    for (size_t key = 0; key < keyCount; ++key) {
        if (!keyHasHits[key] && (id3v1 == nullptr || !table.fromId3v1[key])) continue;
        const size_t first = table.firstRow[key];
        const size_t end = table.firstRow[key + 1];
        // The first row that has frames gives the key; a part of a date gives none alone.
        size_t row = first;
        for (; row < end; ++row) {
            const KeyReading reading = kCommonKeys[row].reading;
            if (reading == KeyReading::kDayMonth || reading == KeyReading::kTime) continue;
            if (rowHits[row].second > 0) break;
        }
        if (row < end) {
            const auto [start, count] = rowHits[row];
            switch (kCommonKeys[row].reading) {
                case KeyReading::kValues:
                case KeyReading::kComment:
                case KeyReading::kLyrics:
                case KeyReading::kUniqueId: {
                    size_t total = 0;
                    for (size_t hit = start; hit < start + count; ++hit) {
                        total += id3v2->frames[placed[hit]].valueCount;
                    }
                    builder.scratch().reserve(total);
                    for (size_t hit = start; hit < start + count; ++hit) {
                        builder.addValuesOf(id3v2->frames[placed[hit]]);
                    }
                    break;
                }
                case KeyReading::kPeople:
                    for (size_t hit = start; hit < start + count; ++hit) {
                        builder.addPeopleOf(id3v2->frames[placed[hit]]);
                    }
                    break;
                case KeyReading::kGenre: {
                    std::vector<std::string> names;
                    for (size_t hit = start; hit < start + count; ++hit) {
                        const TagFrame &frame = id3v2->frames[placed[hit]];
                        for (uint32_t value = 0; value < frame.valueCount; ++value) {
                            resolveGenre(id3v2->values[frame.firstValue + value], names);
                        }
                    }
                    for (const std::string &name : names) builder.add(name);
                    break;
                }
                case KeyReading::kYear: {
                    const char *dayMonth = nullptr;
                    const char *time = nullptr;
                    for (size_t part = first; part < end; ++part) {
                        if (rowHits[part].second == 0) continue;
                        const char *text = builder.firstValueOf(firstFrameOf(part));
                        if (kCommonKeys[part].reading == KeyReading::kDayMonth) dayMonth = text;
                        if (kCommonKeys[part].reading == KeyReading::kTime) time = text;
                    }
                    builder.add(isoDate(builder.firstValueOf(firstFrameOf(row)),
                                        dayMonth != nullptr ? dayMonth : "",
                                        time != nullptr ? time : ""));
                    break;
                }
                case KeyReading::kNumber:
                case KeyReading::kTotal: {
                    const char *stored = builder.firstValueOf(firstFrameOf(row));
                    const Position position = positionOf(stored);
                    const bool number = kCommonKeys[row].reading == KeyReading::kNumber;
                    if (number && !position.numeric) {
                        merged.warnings.push_back(std::string("the ") + kCommonKeys[row].key + " \"" +
                                                  stored + "\" is not a number");
                    }
                    builder.add(number ? position.number : position.total);
                    break;
                }
                case KeyReading::kRating:
                    builder.add(std::to_string(firstFrameOf(row).rating));
                    break;
                case KeyReading::kPlayCount:
                    builder.add(std::to_string(firstFrameOf(row).counter));
                    break;
                case KeyReading::kFlag:
                    builder.add("1");
                    break;
                case KeyReading::kDayMonth:
                case KeyReading::kTime:
                    break;
            }
        }
        if (id3v1 != nullptr && builder.scratch().empty()) {
            const auto fill = [&](size_t wanted, const char *text) {
                if (key == wanted && present(text)) builder.scratch().push_back(text);
            };
            fill(table.title, id3v1->title);
            fill(table.artist, id3v1->artist);
            fill(table.album, id3v1->album);
            fill(table.comment, id3v1->comment);
            fill(table.date, id3v1->year);
            if (key == table.track && id3v1->track > 0) builder.add(std::to_string(id3v1->track));
            fill(table.genre, genreName(static_cast<uint64_t>(id3v1->genre)));
        }
        builder.emit(kCommonKeys[first].key);
    }
    for (const NamedKey &key : named) {
        for (uint32_t frame : key.frames) {
            if (key.people) {
                builder.addPeopleOf(id3v2->frames[frame]);
            } else {
                builder.addValuesOf(id3v2->frames[frame]);
            }
        }
        builder.emit(key.key);
    }
    return merged;
}

namespace {

// Where a key stands among kCommonKeys' keys, or SIZE_MAX for one that is not there.
size_t commonOrderOf(const char *key) {
    size_t order = 0;
    for (size_t row = 0; row < kCommonKeyCount; ++row) {
        if (row > 0 && std::strcmp(kCommonKeys[row].key, kCommonKeys[row - 1].key) == 0) continue;
        if (std::strcmp(kCommonKeys[row].key, key) == 0) return order;
        ++order;
    }
    return SIZE_MAX;
}

}  // namespace

MergedTags composeTags(std::vector<MergedTags> &sources) {
    struct Entry {
        size_t commonOrder;
        size_t source;
        size_t index;
    };
    std::vector<Entry> entries;
    std::unordered_set<std::string_view> seen;
    for (size_t source = 0; source < sources.size(); ++source) {
        const Tags &tags = sources[source].tags;
        for (size_t index = 0; index < tags.size(); ++index) {
            if (!seen.insert(tags[index].first).second) continue;
            entries.push_back(Entry{commonOrderOf(tags[index].first), source, index});
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.commonOrder != b.commonOrder ? a.commonOrder < b.commonOrder
                                              : std::make_pair(a.source, a.index) <
                                                    std::make_pair(b.source, b.index);
    });
    MergedTags composed;
    for (const Entry &entry : entries) {
        const MergedTags &from = sources[entry.source];
        composed.tags.push_back(from.tags[entry.index]);
        const auto span = from.spans[entry.index];
        composed.spans.emplace_back(static_cast<uint32_t>(composed.values.size()), span.second);
        for (uint32_t value = 0; value < span.second; ++value) {
            composed.values.push_back(from.values[span.first + value]);
        }
    }
    for (MergedTags &source : sources) {
        composed.binary.insert(composed.binary.end(), source.binary.begin(), source.binary.end());
        for (std::string &warning : source.warnings) composed.warnings.push_back(std::move(warning));
    }
    return composed;
}

}  // namespace mp3s_impl
