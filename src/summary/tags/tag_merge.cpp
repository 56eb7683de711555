// tag_merge.cpp -- frame by frame: each frame under its key from the key table, or under a name
// of its own; ID3v1 fills the gaps.
#include "tag_merge.hpp"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common_keys.hpp"
#include "id3/frame_identifier_words.hpp"
#include "id3/frame_text.hpp"
#include "id3v1_keys.hpp"
#include "key_readers.hpp"
#include "key_rows.hpp"
#include "value_gathering.hpp"

namespace mp3s_impl {

namespace {

// Whether `row` takes `frame`, whose identifier is the row's.
bool takes(const CommonKey &row, const TagFrame &frame, bool chosenComment) {
    // A row with a description decides by the descriptor alone, in any case of letters, and never
    // asks its reader's own `takes`. A frame without values is refused on this path too.
    if (row.described != nullptr) {
        return frame.valueCount > 0 && frame.descriptor != nullptr &&
               strcasecmp(frame.descriptor, row.described) == 0;
    }
    return readerOf(row.reading).takes(frame, chosenComment);
}

// The comment by the reader's rule: what people wrote before a described one.
size_t chosenComment(const TagFrames &tag) {
    int32_t keptRank = mp3::kNoComment;
    // No frame has this index, so when no comment has a value the comparison in sortFrames is
    // false for each frame.
    size_t chosen = SIZE_MAX;
    for (size_t index = 0; index < tag.frames.size(); ++index) {
        const TagFrame &frame = tag.frames[index];
        if (frame.shape != FrameShape::kComment || frame.valueCount == 0) continue;
        if (!mp3::commentReplaces(keptRank, frame.commentRank)) continue;
        keptRank = frame.commentRank;
        chosen = index;
    }
    return chosen;
}

// A key named by a frame's descriptor or identifier, with its frames.
struct NamedKey {
    // Points to the copy in the TextPool, not into the map's own string.
    const char *key;
    bool people;
    // Indexes into TagFrames::frames, in tag order.
    std::vector<uint32_t> frames;
};

// Keeps keys in the order in which their names first appear, with a map from name to position
// beside them. Positions stay right when the vector grows, where pointers to its elements would
// not.
class NamedKeys {
public:
    void take(std::string name, const TagFrame &frame, size_t index, TextPool &texts) {
        auto found = index_.find(name);
        if (found == index_.end()) {
            const char *kept = texts.copy(name);
            // The name must be copied to the pool before it is moved into the map, and
            // keys_.size() is the new key's position only until the push_back below.
            found = index_.emplace(std::move(name), keys_.size()).first;
            // The first frame under a name settles whether the key is read as people.
            keys_.push_back(NamedKey{kept, frame.shape == FrameShape::kPeople, {}});
        }
        keys_[found->second].frames.push_back(static_cast<uint32_t>(index));
    }
    const std::vector<NamedKey> &keys() const { return keys_; }

private:
    std::vector<NamedKey> keys_;
    std::unordered_map<std::string, size_t> index_;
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
        case FrameShape::kComment: return hasText(frame.descriptor) ? described("comment:") : "";
        case FrameShape::kLyrics: return described("lyrics:");
        case FrameShape::kText:
        case FrameShape::kUrl:
        case FrameShape::kLanguageText:
        case FrameShape::kPeople:
            return frame.identifier;
        // Ratings and counters that no row took end here without a name, and so are dropped.
        default:
            return std::string();
    }
}

// Asked before the value count is looked at, so a binary frame without values is still listed. A
// unique identifier that no row takes is listed as well, although it has a value.
bool binaryListed(const TagFrame &frame) {
    return frame.shape == FrameShape::kBinary || frame.shape == FrameShape::kUniqueId;
}

BinaryFrame binaryOf(const TagFrame &frame, TextPool &texts) {
    BinaryFrame binary;
    binary.identifier = texts.copy(frame.identifier);
    // An empty descriptor becomes null, so it is told apart from a real label in the same way as a
    // missing one.
    const char *label = hasText(frame.descriptor) ? frame.descriptor : nullptr;
    // The descriptor of a GEOB frame describes its content; for the other listed frames it goes
    // out as the owner.
    if (std::strcmp(frame.identifier, "GEOB") == 0) {
        binary.description = label;
    } else {
        binary.owner = label;
    }
    binary.bytes = frame.bytes;
    return binary;
}

// Each frame to the rows that take it; a frame no row takes is listed as binary or goes under
// a name of its own.
void sortFrames(const TagFrames &tag, const KeyRows &rows, FramesByRow &byRow, NamedKeys &named,
                std::vector<BinaryFrame> &binary, TextPool &texts) {
    // The choice depends on all comments of the tag, so it must be made before the first frame is
    // sorted.
    const size_t comment = chosenComment(tag);
    // Several rows can take the same frame, so there may be more hits than frames; the margin
    // spares a regrowth when there are a few more.
    byRow.reserve(tag.frames.size() + 8);
    for (size_t index = 0; index < tag.frames.size(); ++index) {
        const TagFrame &frame = tag.frames[index];
        bool taken = false;
        rows.forEachRowOf(mp3::identifierWordOf(frame.identifier), [&](size_t row) {
            // This leaves only the lambda; the other rows with the same identifier are still
            // asked.
            if (!takes(kCommonKeys[row], frame, index == comment)) return;
            byRow.take(row, index);
            taken = true;
        });
        if (taken) continue;
        if (binaryListed(frame)) {
            binary.push_back(binaryOf(frame, texts));
        } else if (frame.valueCount > 0) {
            std::string name = ownName(frame);
            if (!name.empty()) named.take(std::move(name), frame, index, texts);
        }
    }
}

// The first of the key's rows that has frames gives it; a part of a date gives none alone.
size_t givingRow(const FramesByRow &byRow, size_t first, size_t end) {
    // Table order is precedence: when two rows of a key both have frames, the earlier one gives
    // the key and the later one is not read by itself. Without a giving row the result is `end`.
    for (size_t row = first; row < end; ++row) {
        if (readerOf(kCommonKeys[row].reading).read != nullptr && byRow.count(row) > 0) return row;
    }
    return end;
}

void readKey(size_t key, const TagFrames *tag, const Id3v1Fields *id3v1, const KeyRows &rows,
             const FramesByRow &byRow, ValueGathering &values, MergedTags &merged) {
    // Leaves early when neither source can give the key: no frame was sorted into its rows, and
    // there is no trailer or no trailer field for it.
    if (!byRow.keyHasFrames(key) && (id3v1 == nullptr || rows.id3v1RowOf(key) < 0)) return;
    const size_t first = rows.firstRowOf(key);
    const size_t end = rows.endRowOf(key);
    const size_t row = givingRow(byRow, first, end);
    // A row was found only if it has frames, so `tag` cannot be null where it is dereferenced
    // below. A key with nothing but a day and month or a time has no giving row and goes on to the
    // ID3v1 field.
    if (row < end) {
        const KeyRead read{*tag, byRow, row, first, end, values, merged.warnings};
        readerOf(kCommonKeys[row].reading).read(read);
    }
    // Tests the gathered values, not the presence of frames: a genre frame holding "255" adds
    // nothing, so the trailer's genre can still fill the key. This counts on `values` being empty
    // when each key begins.
    if (id3v1 != nullptr && values.empty() && rows.id3v1RowOf(key) >= 0) {
        const char *text = kId3v1Keys[rows.id3v1RowOf(key)].text(*id3v1, values.texts());
        if (text != nullptr) values.addKept(text);
    }
    // All rows from `first` to `end` share one key, so the first row's name serves whichever row
    // gave the values.
    values.emit(kCommonKeys[first].key);
}

void readNamedKeys(const NamedKeys &named, const TagFrames &tag, ValueGathering &values) {
    // Frames with the same name end up in one key: two TXXX frames with equal descriptors give
    // their values together, in tag order.
    for (const NamedKey &key : named.keys()) {
        for (uint32_t frame : key.frames) {
            if (key.people) {
                values.addPeopleOf(tag.frames[frame]);
            } else {
                values.addValuesOf(tag.frames[frame]);
            }
        }
        values.emit(key.key);
    }
}

}  // namespace

MergedTags mergeTags(const TagFrames *id3v2, const Id3v1Fields *id3v1, TextPool &texts) {
    const KeyRows &rows = KeyRows::get();
    MergedTags merged;
    merged.tags.reserve(32);
    merged.spans.reserve(32);
    merged.values.reserve(32);
    FramesByRow byRow;
    NamedKeys named;
    if (id3v2 != nullptr) sortFrames(*id3v2, rows, byRow, named, merged.binary, texts);
    // Needed even without an ID3v2 tag, because it sizes the per-key flags that readKey looks at
    // for each key.
    byRow.place(rows);
    ValueGathering values(id3v2, texts, merged);
    // Common keys come out in table order, and the tag's own names follow in order of first
    // appearance.
    for (size_t key = 0; key < rows.keyCount(); ++key) {
        readKey(key, id3v2, id3v1, rows, byRow, values, merged);
    }
    if (id3v2 != nullptr) readNamedKeys(named, *id3v2, values);
    return merged;
}

namespace {

// Where a key stands among kCommonKeys' keys, or SIZE_MAX for one that is not there.
size_t commonOrderOf(const char *key) {
    // Counts keys, not rows: with rows of keys A, A, B, the key A has order 0 and B has order 1.
    size_t order = 0;
    for (size_t row = 0; row < kCommonKeyCount; ++row) {
        if (row > 0 && std::strcmp(kCommonKeys[row].key, kCommonKeys[row - 1].key) == 0) continue;
        if (std::strcmp(kCommonKeys[row].key, key) == 0) return order;
        ++order;
    }
    // The largest value, so that keys outside the table sort after all common ones.
    return SIZE_MAX;
}

}  // namespace

// Merges whole keys from several sources, the earlier source winning: if the first has "artist",
// the second's artist values are left out, not appended. The chosen keys are then put in the
// common order and their values copied into one new list.
MergedTags composeTags(std::vector<MergedTags> &sources) {
    struct Entry {
        size_t commonOrder;
        size_t source;
        size_t index;
    };
    std::vector<Entry> entries;
    // Compares the characters of the keys, so equal names from different sources meet even where
    // their pointers differ. The views own nothing and rely on the sources' key texts staying
    // alive.
    std::unordered_set<std::string_view> seen;
    for (size_t source = 0; source < sources.size(); ++source) {
        const Tags &tags = sources[source].tags;
        for (size_t index = 0; index < tags.size(); ++index) {
            if (!seen.insert(tags[index].first).second) continue;
            entries.push_back(Entry{commonOrderOf(tags[index].first), source, index});
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        // A tie in commonOrder happens only between keys outside the table, since each key is
        // entered once; those keep source order, then their order within the source.
        return a.commonOrder != b.commonOrder ? a.commonOrder < b.commonOrder
                                              : std::make_pair(a.source, a.index) <
                                                    std::make_pair(b.source, b.index);
    });
    MergedTags composed;
    for (const Entry &entry : entries) {
        const MergedTags &from = sources[entry.source];
        composed.tags.push_back(from.tags[entry.index]);
        const auto span = from.spans[entry.index];
        // The span starts at the current end of the new list, so it must be recorded before the
        // values are appended. A span of (5, 2) in the source becomes (0, 2) for the first entry.
        composed.spans.emplace_back(static_cast<uint32_t>(composed.values.size()), span.second);
        for (uint32_t value = 0; value < span.second; ++value) {
            composed.values.push_back(from.values[span.first + value]);
        }
    }
    // Binary frames and warnings are gathered from each source without removing repeats. The
    // warnings are moved out, so the sources' warning texts should not be read afterwards.
    for (MergedTags &source : sources) {
        composed.binary.insert(composed.binary.end(), source.binary.begin(), source.binary.end());
        for (std::string &warning : source.warnings) composed.warnings.push_back(std::move(warning));
    }
    return composed;
}

}  // namespace mp3s_impl
