// row_filter.cpp -- parsing --where once, testing each file against it; patterns are POSIX EREs.
#include "row_filter.hpp"

#include <regex.h>

#include <charconv>
#include <cmath>

#include "control_escape.hpp"
#include "field_names.hpp"

namespace mp3summary {

struct RowFilter::Pattern {
    regex_t compiled{};
    ~Pattern() { ::regfree(&compiled); }
};

namespace {

std::optional<double> numberOf(std::string_view text) {
    double number = 0;
    const char *end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, number);
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(number)) return std::nullopt;
    return number;
}

std::string trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// Which side is less: as numbers when both are, else byte by byte.
int compared(std::string_view field, const std::string &value, const std::optional<double> &number) {
    if (number) {
        if (const std::optional<double> own = numberOf(field)) return *own < *number ? -1 : *own > *number ? 1 : 0;
    }
    const int order = field.compare(value);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

bool RowFilter::add(const std::string &expression, std::string &error) {
    const std::string shown = "--where '" + escapeControls(expression) + "'";
    Condition condition;
    const size_t at = expression.find_first_of("=!<>~", 1);
    if (at == std::string::npos) {
        const bool negated = !expression.empty() && expression[0] == '!';
        condition.test = negated ? Test::Absent : Test::Present;
        condition.name = trimmed(expression.substr(negated ? 1 : 0));
    } else {
        static const std::pair<const char *, Test> kOperators[] = {
            {"!=", Test::NotEqual}, {"!~", Test::DoesNotMatch}, {"<=", Test::LessOrEqual}, {">=", Test::GreaterOrEqual},
            {"=", Test::Equal},     {"<", Test::Less},          {">", Test::Greater},      {"~", Test::Matches},
        };
        size_t length = 0;
        for (const auto &[text, test] : kOperators) {
            if (expression.compare(at, std::char_traits<char>::length(text), text) == 0) {
                condition.test = test;
                length = std::char_traits<char>::length(text);
                break;
            }
        }
        if (length == 0) {
            error = shown + ": a '!' that is neither '!=' nor '!~' nor before a name";
            return false;
        }
        condition.name = trimmed(expression.substr(0, at));
        condition.value = expression.substr(at + length);
        condition.number = numberOf(condition.value);
    }
    if (condition.name.empty() || condition.name.find_first_of("=!<>~ \t") != std::string::npos) {
        error = shown + ": not NAME, !NAME or NAME OP VALUE (OP one of = != < <= > >= ~ !~)";
        return false;
    }
    if (const std::string unknown = unknownFieldError(condition.name, "--where"); !unknown.empty()) {
        error = unknown;
        return false;
    }
    condition.boolean = isBooleanField(condition.name);
    if (condition.test == Test::Matches || condition.test == Test::DoesNotMatch) {
        condition.pattern = std::make_shared<Pattern>();
        const int failed =
            ::regcomp(&condition.pattern->compiled, condition.value.c_str(), REG_EXTENDED | REG_ICASE | REG_NOSUB);
        if (failed != 0) {
            char reason[256];
            ::regerror(failed, &condition.pattern->compiled, reason, sizeof reason);
            condition.pattern.reset();
            error = shown + ": " + reason;
            return false;
        }
    }
    conditions_.push_back(std::move(condition));
    return true;
}

bool RowFilter::meets(const Condition &condition, const std::optional<std::string_view> &field) {
    const std::string_view text = field.value_or(std::string_view());
    switch (condition.test) {
        case Test::Present: return !text.empty() && !(condition.boolean && text == "false");
        case Test::Absent: return text.empty() || (condition.boolean && text == "false");
        case Test::Equal: return compared(text, condition.value, condition.number) == 0;
        case Test::NotEqual: return compared(text, condition.value, condition.number) != 0;
        // An absent value is neither less nor more than anything.
        case Test::Less: return field && compared(text, condition.value, condition.number) < 0;
        case Test::LessOrEqual: return field && compared(text, condition.value, condition.number) <= 0;
        case Test::Greater: return field && compared(text, condition.value, condition.number) > 0;
        case Test::GreaterOrEqual: return field && compared(text, condition.value, condition.number) >= 0;
        case Test::Matches:
        case Test::DoesNotMatch: {
            // regexec reads up to a zero byte.
            const std::string copy(text);
            const bool matched = ::regexec(&condition.pattern->compiled, copy.c_str(), 0, nullptr, 0) == 0;
            return matched == (condition.test == Test::Matches);
        }
    }
    return false;
}

bool RowFilter::holds(mp3s::Result &result, const std::string &path) const {
    for (const Condition &condition : conditions_) {
        if (!meets(condition, result.fieldText(condition.name, path))) return false;
    }
    return true;
}

bool RowFilter::holds(const FieldText &field) const {
    for (const Condition &condition : conditions_) {
        const std::optional<std::string> text = field(condition.name);
        if (!meets(condition, text ? std::optional<std::string_view>(*text) : std::nullopt)) return false;
    }
    return true;
}

}  // namespace mp3summary
