// value_gathering.hpp -- a key's values gathered frame by frame, then kept once each and joined.
#pragma once

#include <string>
#include <vector>

#include "tag_frames.hpp"
#include "tag_merge.hpp"
#include "bytes/bytes.hpp"

namespace mp3s_impl {

class ValueGathering {
public:
    ValueGathering(const TagFrames *frames, TextPool &texts, MergedTags &merged)
        : frames_(frames), texts_(texts), merged_(merged) {}

    bool empty() const { return values_.empty(); }
    void reserve(size_t count) { values_.reserve(count); }
    TextPool &texts() { return texts_; }

    void addValuesOf(const TagFrame &frame);
    // "role: name" for each pair; a name without a role stands alone.
    void addPeopleOf(const TagFrame &frame);
    void add(const std::string &text) { values_.push_back(texts_.copy(text)); }
    // A text kept as long as the merge's result.
    void addKept(const char *text) { values_.push_back(text); }
    const char *firstValueOf(const TagFrame &frame) const {
        return frame.valueCount > 0 ? frames_->values[frame.firstValue] : nullptr;
    }

    // The values gathered so far under `key`, empty and repeated ones dropped, joined for display.
    void emit(const char *key);

private:
    const TagFrames *frames_;
    TextPool &texts_;
    MergedTags &merged_;
    std::vector<const char *> values_;
    std::vector<const char *> kept_;
};

}  // namespace mp3s_impl
