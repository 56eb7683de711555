// format_template.hpp -- -f/--format: one line per file from a template of {name!filter?default:spec}s.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mp3summary.hpp"

namespace mp3summary {

class FormatTemplate {
public:
    // "{artist} - {track:0>2} {title!path?Untitled:.40}": text and fields; "{{" and "}}" are
    // braces. A field is its name, then filters each after a '!' (path, upper, lower, first),
    // then a default after a '?' (up to a ':'), then {fmt}'s format spec after a ':'.
    // False, with the reason in `error`, for a brace of either kind without its pair, a '{'
    // inside a field, an empty field, an unknown name or filter, and a spec {fmt} refuses.
    bool parse(const std::string &text, std::string &error);

    // The line of one file, ending with a newline: each field as libmp3summary gives it (the
    // first value alone with `first`), its default when absent or empty, filtered, formatted
    // by its spec, and escaped as the person-readable form escapes; {file} is the path as given.
    std::string line(mp3s::Result &result, const std::string &path) const;
    // Where the fields come from: each field's text by name, and a tag key's first value.
    struct FieldSource {
        std::function<std::optional<std::string>(const std::string &name)> text;
        std::function<std::optional<std::string>(const std::string &key)> firstValue;
    };
    // The same from `source` (a stored line's, for --from-index).
    std::string lineOf(const FieldSource &source, const std::string &path) const;

    // A file that could not be read has a line only when the template shows why.
    bool namesOutcome() const { return namesOutcome_; }

private:
    using Filter = void (*)(std::string &);
    struct Field {
        std::string name;
        std::string tagKey;  // for `first`: the key whose values are taken; empty for no key
        bool first = false;
        std::vector<Filter> filters;
        std::optional<std::string> fallback;
        std::string pattern;         // "{:SPEC}" for {fmt}; empty without a spec
        bool numbersOnly = false;    // the spec cannot format a text (a sign, '0', a type d or f)
        bool audioNumber = false;    // audio.NAME: a number is formatted as one whatever the spec
        bool integersTakeIt = false;
        bool decimalsTakeIt = false;
    };
    struct Piece {
        std::string text;
        int field = -1;  // an index into fields_, or -1 for text
    };

    bool parseField(const std::string &inside, size_t at, std::string &error);
    std::string valueOf(const Field &field, const FieldSource &source, const std::string &path) const;
    void format(const Field &field, std::string &value) const;

    std::vector<Piece> pieces_;
    std::vector<Field> fields_;
    bool namesOutcome_ = false;
};

}  // namespace mp3summary
