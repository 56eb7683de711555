// row_filter.hpp -- --where: the conditions a file's row must meet to be shown.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mp3summary.hpp"

namespace mp3summary {

// One condition of --where, as parsed.
struct WhereCondition {
    struct Pattern;
    // Whether the condition holds for a field's text (none: the field is absent).
    using Test = bool (*)(const WhereCondition &, std::optional<std::string_view>);

    std::string name;
    bool boolean = false;  // a member that is true or false: present means true
    Test test = nullptr;
    std::string value;
    std::optional<double> number;      // the value as a number, when it is one
    std::shared_ptr<Pattern> pattern;  // for ~ and !~
};

class RowFilter {
public:
    // Adds "NAME OP VALUE" (OP one of = != < <= > >= ~ !~), "NAME" (present and not empty; for
    // a member that is true or false, true) or "!NAME" (absent or empty; false). False, with
    // the reason in `error`, for an expression that is none of these, an unknown name or a
    // regular expression that does not compile.
    bool add(const std::string &expression, std::string &error);

    // True when every condition holds for the file (and when there are none). Only reads the
    // conditions, so threads may share one filter.
    bool holds(mp3s::Result &result, const std::string &path) const;
    // The same with each field's text from `field` (a stored line's, for --from-index).
    using FieldText = std::function<std::optional<std::string>(const std::string &name)>;
    bool holds(const FieldText &field) const;
    bool empty() const { return conditions_.empty(); }

private:
    std::vector<WhereCondition> conditions_;
};

}  // namespace mp3summary
