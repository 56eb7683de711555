// stored_view.hpp -- the person-readable block's view of a stored line: its tags, audio,
// pictures and chapters as a result would give them.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "human_output.hpp"
#include "stored_fields.hpp"

namespace mp3summary {

class StoredView {
public:
    explicit StoredView(const StoredFields &fields);
    StoredView(const StoredView &) = delete;
    StoredView &operator=(const StoredView &) = delete;

    const HumanView &view() const { return view_; }

private:
    // A text the view's string_views point into; a deque does not move what it holds.
    std::string_view kept(std::string text);
    // A string member's text, kept; nothing for null or absent.
    std::optional<std::string_view> keptText(const JsonMember *member);
    void addAudio(const std::vector<JsonMember> &members);
    void addPictures(std::string_view list);
    void addChapters(std::string_view list);

    std::deque<std::string> texts_;
    HumanView view_;
};

}  // namespace mp3summary
