// value_gathering.cpp -- a key's values gathered frame by frame, then kept once each and joined.
#include "value_gathering.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "value_join.hpp"

namespace mp3s_impl {

// Only pointers are gathered; the frame's values are a run of `frames_->values` beginning at
// `firstValue`.
void ValueGathering::addValuesOf(const TagFrame &frame) {
    for (uint32_t index = 0; index < frame.valueCount; ++index) {
        values_.push_back(frames_->values[frame.firstValue + index]);
    }
}

void ValueGathering::addPeopleOf(const TagFrame &frame) {
    // Roles and names alternate, so empty values must still be in place here or the pairs would
    // shift. With an odd count, the last role gets an empty name.
    for (uint32_t index = 0; index < frame.valueCount; index += 2) {
        const char *role = frames_->values[frame.firstValue + index];
        const char *name =
            index + 1 < frame.valueCount ? frames_->values[frame.firstValue + index + 1] : "";
        if (!hasText(role) && !hasText(name)) continue;
        if (!hasText(role)) {
            values_.push_back(name);
        } else if (!hasText(name)) {
            values_.push_back(role);
        } else {
            // The joined string is a temporary and `values_` holds bare pointers, so the text goes
            // into the pool.
            values_.push_back(texts_.copy(std::string(role) + ": " + name));
        }
    }
}

// Values keep the order of their first appearance: "A", "", "B", "A" are shown as "A/B". A key
// left without values adds nothing to the result.
void ValueGathering::emit(const char *key) {
    if (values_.empty()) return;
    std::vector<const char *> &kept = kept_;
    kept.clear();
    // Past a few values, a set finds the repeated ones: a tag may hold a million frames.
    constexpr size_t kFewValues = 16;
    // Views compare by text, not by pointer, so equal values from different frames meet.
    std::unordered_set<std::string_view> seen;
    for (const char *value : values_) {
        if (!hasText(value)) continue;
        bool again = false;
        if (values_.size() <= kFewValues) {
            again = std::any_of(kept.begin(), kept.end(),
                                [&](const char *other) { return std::strcmp(other, value) == 0; });
        } else {
            again = !seen.insert(value).second;
        }
        if (!again) kept.push_back(value);
    }
    // Cleared before the return below, so that the next key starts empty.
    values_.clear();
    if (kept.empty()) return;
    const char *shown = kept[0];
    if (kept.size() > 1) {
        std::string joined;
        joinValues(kept, joined);
        shown = texts_.copy(joined);
    }
    merged_.tags.emplace_back(key, shown);
    // Taken before the insertion, while the size is still the index of this key's first value: 5
    // values present and 2 kept give {5, 2}.
    merged_.spans.emplace_back(static_cast<uint32_t>(merged_.values.size()),
                               static_cast<uint32_t>(kept.size()));
    merged_.values.insert(merged_.values.end(), kept.begin(), kept.end());
}

}  // namespace mp3s_impl
