// format_template.cpp -- parsing the template once, filling it per file; specs are {fmt}'s own.
#include "format_template.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <iterator>

#include "control_escape.hpp"
#include "field_names.hpp"
#include "value_filters.hpp"

namespace mp3summary {

namespace {

constexpr const char *kWhere = "--format";

// rfind with position 0 can match only at the very start, so the rest of a long text is not
// searched.
bool startsWith(const std::string &text, const char *prefix) { return text.rfind(prefix, 0) == 0; }

// The filters that change a value's text; `first` is no such change (it chooses the value).
const struct {
    const char *name;
    void (*apply)(std::string &);
} kFilters[] = {
    {"path", makePathSafe},
    {"upper", toUpperCase},
    {"lower", toLowerCase},
};

// A spec is known only at run time, so {fmt} reports a bad one by throwing. parseField calls this
// with one sample each of a text, an integer and a decimal to learn which kinds the spec accepts,
// and format() later picks a conversion from those answers.
template <typename Value>
bool formats(const std::string &pattern, const Value &value) {
    try {
        (void)fmt::format(fmt::runtime(pattern), value);
        return true;
    } catch (const fmt::format_error &) {
        return false;
    }
}

// True only when the number takes up the whole text. "3/12" stops at the slash and "1.5" read as
// an integer stops at the point, so both are refused, as is a number too large for the type.
template <typename Number>
bool parsesWhole(const std::string &text, Number &number) {
    const char *end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, number);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end;
}

template <typename Value>
void formatInto(const std::string &pattern, const Value &value, std::string &out) {
    fmt::vformat_to(std::back_inserter(out), pattern, fmt::make_format_args(value));
}

// The key a name reads its values from, for `first`: a tag key as such, or after "tags." or "values.".
std::string tagKeyOf(const std::string &name) {
    // The offsets are the prefix lengths, so "tags.artist" gives "artist". Both prefixes are
    // tested before the general search for a dot, which would otherwise turn them into no key at
    // all.
    if (startsWith(name, "tags.")) return name.substr(5);
    if (startsWith(name, "values.")) return name.substr(7);
    if (name.find('.') != std::string::npos) return std::string();
    return name;
}

}  // namespace

// Walks the bytes once, gathering plain text in `literal` and flushing it as a piece before each
// field, so pieces_ keeps the template's order. Earlier results are cleared first. After false,
// the members still hold what was parsed before the error, so the result is usable only after
// true.
bool FormatTemplate::parse(const std::string &text, std::string &error) {
    pieces_.clear();
    fields_.clear();
    namesOutcome_ = false;
    std::string literal;
    for (size_t index = 0; index < text.size(); ++index) {
        const char byte = text[index];
        const bool doubled = index + 1 < text.size() && text[index + 1] == byte;
        // Doubled braces are taken before single ones: in "{{{artist}" the first two give a
        // literal brace and the third opens the field.
        if ((byte == '{' || byte == '}') && doubled) {
            literal += byte;
            ++index;
            continue;
        }
        if (byte == '}') {
            error = "--format: the '}' at character " + std::to_string(index + 1) +
                    " closes no field (write '}}' for a brace)";
            return false;
        }
        if (byte != '{') {
            literal += byte;
            continue;
        }
        // Looking for either brace finds an opening one inside the field too, which the check
        // below reports instead of taking it into the name.
        const size_t close = text.find_first_of("{}", index + 1);
        if (close == std::string::npos) {
            error = "--format: the '{' at character " + std::to_string(index + 1) + " is not closed";
            return false;
        }
        if (text[close] == '{') {
            error = "--format: a '{' at character " + std::to_string(close + 1) + " inside the field begun at " +
                    std::to_string(index + 1) + " (write '{{' for a brace outside fields)";
            return false;
        }
        if (!literal.empty()) pieces_.push_back({std::move(literal), -1});
        // A moved-from string has an unspecified value, so it is cleared before more text is
        // gathered.
        literal.clear();
        // For "{artist}" at index 0, `close` is 7 and the substring is the six bytes between the
        // braces. The second argument is the brace's position counted from 1, for messages.
        if (!parseField(text.substr(index + 1, close - index - 1), index + 1, error)) return false;
        // parseField has just appended the field, so it is the last one. An index stays valid when
        // fields_ reallocates, where a pointer would not.
        pieces_.push_back({std::string(), static_cast<int>(fields_.size() - 1)});
        index = close;
    }
    if (!literal.empty()) pieces_.push_back({std::move(literal), -1});
    return true;
}

// Consumes the parts in a fixed order: name, filters, default, spec. `end` is the position of the
// separator that starts the next part, or npos once the text is used up. The field joins fields_
// only at the end, so a refused one leaves nothing there.
bool FormatTemplate::parseField(const std::string &inside, size_t at, std::string &error) {
    const std::string shown = "--format: '{" + escapeControls(inside) + "}'";
    Field field;
    size_t end = inside.find_first_of("!?:");
    // "TXXX:MOOD": the description is part of the name, up to the next '!', '?' or ':'.
    if (end != std::string::npos && inside[end] == ':' && takesDescription(std::string_view(inside).substr(0, end))) {
        // In "TXXX:MOOD:>10" the first colon, at 4, belongs to the name; the search goes on to the
        // one at 9, leaving ">10" as the spec.
        end = inside.find_first_of("!?:", end + 1);
    }
    field.name = inside.substr(0, end);
    if (field.name.empty()) {
        error = "--format: the field at character " + std::to_string(at) + " names nothing";
        return false;
    }
    // "file" is let through whatever the name check says, because valueOf answers it from the path
    // and not from the source.
    if (const std::string unknown = unknownFieldError(field.name, kWhere); !unknown.empty() && field.name != "file") {
        error = unknown;
        return false;
    }
    while (end != std::string::npos && inside[end] == '!') {
        const size_t next = inside.find_first_of("!?:", end + 1);
        const std::string filter = inside.substr(end + 1, next == std::string::npos ? std::string::npos : next - end - 1);
        const auto row = std::find_if(std::begin(kFilters), std::end(kFilters),
                                      [&](const auto &known) { return filter == known.name; });
        if (row != std::end(kFilters)) {
            // Text filters are kept in the order written and run in that order, while `first` only
            // sets a flag, so its place among them makes no difference.
            field.filters.push_back(row->apply);
        } else if (filter == "first") {
            field.first = true;
        } else {
            error = shown + ": unknown filter '" + escapeControls(filter) + "'; the filters are path, upper, lower and first";
            return false;
        }
        end = next;
    }
    if (end != std::string::npos && inside[end] == '?') {
        // Only a colon ends the default, so it may itself contain '!' or '?': "{title?Who?!}" has
        // the default "Who?!".
        const size_t next = inside.find(':', end + 1);
        field.fallback = inside.substr(end + 1, next == std::string::npos ? std::string::npos : next - end - 1);
        end = next;
    }
    if (end != std::string::npos && inside[end] == ':') {
        // The spec holds no braces, since parse() ends a field at the first one, so it cannot ask
        // for a width or precision from a further argument.
        field.pattern = "{:" + inside.substr(end + 1) + "}";
        const bool textsTakeIt = formats(field.pattern, std::string_view("text"));
        field.integersTakeIt = formats(field.pattern, 1LL);
        field.decimalsTakeIt = formats(field.pattern, 1.5);
        if (!textsTakeIt && !field.integersTakeIt && !field.decimalsTakeIt) {
            error = shown + ": not a format spec ({fmt}'s: fill, align, sign, width, precision, type)";
            return false;
        }
        field.numbersOnly = !textsTakeIt;
    } else if (end != std::string::npos) {
        error = shown + ": the filters come first, then the default after '?', then the spec after ':'";
        return false;
    }
    if (field.first) field.tagKey = tagKeyOf(field.name);
    field.audioNumber = startsWith(field.name, "audio.");
    if (field.name == "status" || field.name == "error") namesOutcome_ = true;
    fields_.push_back(std::move(field));
    return true;
}

// A `first` field without a first value, or whose name has no tag key, falls through to its
// ordinary text. An absent field comes back as an empty string, which lineOf treats like an empty
// value.
std::string FormatTemplate::valueOf(const Field &field, const FieldSource &source, const std::string &path) const {
    if (field.name == "file") return path;
    if (field.first && !field.tagKey.empty()) {
        if (auto value = source.firstValue(field.tagKey)) return std::move(*value);
    }
    auto text = source.text(field.name);
    return text ? std::move(*text) : std::string();
}

void FormatTemplate::format(const Field &field, std::string &value) const {
    if (field.pattern.empty()) return;
    std::string out;
    long long integer = 0;
    double decimal = 0;
    // {fmt} aligns numbers right and texts left by default. Under the spec "6", an audio field's
    // "128" becomes "   128", while a tag's "128" stays a text and becomes "128   ".
    const bool asNumber = field.numbersOnly || field.audioNumber;
    // Integers are tried first because the decimal parse would accept "128" as well. Under ".1f",
    // which integers refuse, the same text goes to the next branch and gives "128.0".
    if (asNumber && field.integersTakeIt && parsesWhole(value, integer)) {
        formatInto(field.pattern, integer, out);
    } else if (asNumber && field.decimalsTakeIt && parsesWhole(value, decimal)) {
        formatInto(field.pattern, decimal, out);
    } else if (!field.numbersOnly) {
        // The view reads `value` while `out` is being written, so the result needs a string of its
        // own until the assignment at the end.
        formatInto(field.pattern, std::string_view(value), out);
    } else {
        return;  // a text under a spec for numbers stands as it is
    }
    value = std::move(out);
}

// Wraps the result in the two lookups lineOf needs, copying the views into strings. The lambdas
// hold references to `result` and `path`, which is enough because `source` does not outlive this
// call.
std::string FormatTemplate::line(mp3s::Result &result, const std::string &path) const {
    FieldSource source;
    source.text = [&](const std::string &name) -> std::optional<std::string> {
        const auto text = result.fieldText(name, path);
        return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
    };
    source.firstValue = [&](const std::string &key) -> std::optional<std::string> {
        const std::vector<std::string_view> values = result.tagValues(key);
        return values.empty() ? std::nullopt : std::optional<std::string>(std::string(values.front()));
    };
    return lineOf(source, path);
}

std::string FormatTemplate::lineOf(const FieldSource &source, const std::string &path) const {
    std::string out;
    for (const Piece &piece : pieces_) {
        if (piece.field < 0) {
            out += piece.text;
            continue;
        }
        const Field &field = fields_[static_cast<size_t>(piece.field)];
        std::string value = valueOf(field, source, path);
        // The default is chosen before the filters and the spec, so both apply to it:
        // "{title!upper?none}" prints "NONE" for a file without a title.
        if (value.empty() && field.fallback) value = *field.fallback;
        // Nothing to show is shown as nothing, whatever the spec would pad it to.
        if (value.empty()) continue;
        for (const Filter filter : field.filters) filter(value);
        format(field, value);
        // Escaping comes last, so widths and precisions count the value before its escapes, and an
        // escaped value can be longer than its spec allows. The template's own text is added as
        // written.
        out += escapeControls(value);
    }
    out += '\n';
    return out;
}

}  // namespace mp3summary
