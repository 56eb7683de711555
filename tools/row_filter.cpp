// row_filter.cpp -- parsing --where once, testing each file against it; patterns are POSIX EREs.
#include "row_filter.hpp"

#include <regex.h>

#include <charconv>
#include <cmath>
#include <cstring>

#include "control_escape.hpp"
#include "field_names.hpp"

namespace mp3summary {

// Turns each --where expression into a WhereCondition and later tests a file's fields against it.
// add splits the text into name, operator and value, checks the name, and stores a test function
// with what that test needs: the value as text, as a number or as a compiled pattern. Both forms
// of holds look up each condition's field by name and pass its text to that function, stopping at
// the first that fails. Adding must be over before threads share the filter, as add changes the
// list that holds reads.
struct WhereCondition::Pattern {
    regex_t compiled{};
    ~Pattern() { ::regfree(&compiled); }
};

namespace {

using Field = std::optional<std::string_view>;

// The whole text must be one finite number: "120" is, while "3/12" stays text because parsing
// stops at the slash. from_chars also accepts "nan", which is neither less nor more than any
// number and would come out of compared as equal to each of them.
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

// Which side is less: as numbers when both are, else byte by byte; an absent field is empty.
int compared(const WhereCondition &condition, Field field) {
    const std::string_view text = field.value_or(std::string_view());
    // For "bpm>90" and a field of "120" the numbers give 1; as text, "120" would sort before "90".
    // A field that is no number falls through to the text order.
    if (condition.number) {
        if (const std::optional<double> own = numberOf(text)) {
            return *own < *condition.number ? -1 : *own > *condition.number ? 1 : 0;
        }
    }
    const int order = text.compare(condition.value);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool there(const WhereCondition &condition, Field field) {
    return field && !field->empty() && !(condition.boolean && *field == "false");
}

bool matches(const WhereCondition &condition, Field field) {
    // regexec reads up to a zero byte.
    const std::string text(field.value_or(std::string_view()));
    return ::regexec(&condition.pattern->compiled, text.c_str(), 0, nullptr, 0) == 0;
}

// An absent value is neither less nor more than anything.
const struct Operator {
    const char *text;
    WhereCondition::Test test;
    // True makes add compile the value; matches dereferences condition.pattern and relies on that.
    bool pattern;
} kOperators[] = {
    {"!=", [](const WhereCondition &c, Field f) { return compared(c, f) != 0; }, false},
    {"!~", [](const WhereCondition &c, Field f) { return !matches(c, f); }, true},
    {"<=", [](const WhereCondition &c, Field f) { return f && compared(c, f) <= 0; }, false},
    {">=", [](const WhereCondition &c, Field f) { return f && compared(c, f) >= 0; }, false},
    {"=", [](const WhereCondition &c, Field f) { return compared(c, f) == 0; }, false},
    {"<", [](const WhereCondition &c, Field f) { return f && compared(c, f) < 0; }, false},
    {">", [](const WhereCondition &c, Field f) { return f && compared(c, f) > 0; }, false},
    {"~", matches, true},
};

// The operator at `at`, the longest first; null for none.
const Operator *operatorAt(const std::string &expression, size_t at) {
    // The first match wins, so the table must keep "<=" before "<" and ">=" before ">": otherwise
    // "bpm<=90" would be read as "<" with the value "=90".
    for (const Operator &candidate : kOperators) {
        if (expression.compare(at, std::strlen(candidate.text), candidate.text) == 0) return &candidate;
    }
    return nullptr;
}

}  // namespace

bool RowFilter::add(const std::string &expression, std::string &error) {
    const std::string shown = "--where '" + escapeControls(expression) + "'";
    WhereCondition condition;
    const Operator *found = nullptr;
    // The search starts at the second character, which leaves a leading '!' to mean negation:
    // "!genre" finds no operator here, while "!genre=x" yields the name "!genre", which the name
    // check below refuses.
    const size_t at = expression.find_first_of("=!<>~", 1);
    if (at == std::string::npos) {
        const bool negated = !expression.empty() && expression[0] == '!';
        condition.test = negated ? [](const WhereCondition &c, Field f) { return !there(c, f); } : there;
        condition.name = trimmed(expression.substr(negated ? 1 : 0));
    } else {
        found = operatorAt(expression, at);
        if (found == nullptr) {
            error = shown + ": a '!' that is neither '!=' nor '!~' nor before a name";
            return false;
        }
        condition.test = found->test;
        condition.name = trimmed(expression.substr(0, at));
        condition.value = expression.substr(at + std::strlen(found->text));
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
    if (found != nullptr && found->pattern) {
        // Compiled in place, since a copied regex_t must not be used; copies of the condition
        // share this one.
        condition.pattern = std::make_shared<WhereCondition::Pattern>();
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
    // Stored only after the checks have passed, so a refused expression leaves the filter as it
    // was.
    conditions_.push_back(std::move(condition));
    return true;
}

bool RowFilter::holds(mp3s::Result &result, const std::string &path) const {
    for (const WhereCondition &condition : conditions_) {
        if (!condition.test(condition, result.fieldText(condition.name, path))) return false;
    }
    return true;
}

bool RowFilter::holds(const FieldText &field) const {
    for (const WhereCondition &condition : conditions_) {
        const std::optional<std::string> text = field(condition.name);
        // The test gets a view into text, which lives until the end of this turn of the loop.
        if (!condition.test(condition, text ? Field(*text) : std::nullopt)) return false;
    }
    return true;
}

}  // namespace mp3summary
