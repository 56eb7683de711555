// format_template.hpp -- -f/--format: one line per file from a template of {field}s.
#pragma once

#include <string>
#include <vector>

#include "mp3summary.hpp"

namespace mp3summary {

class FormatTemplate {
public:
    // "{artist} - {title}": text and fields; "{{" and "}}" are braces, a "}" alone is itself.
    // False, with the reason in `error`, for a "{" that is not closed and for an empty "{}".
    bool parse(const std::string &text, std::string &error);

    // The line of one file, ending with a newline: each field as libmp3summary gives it, empty
    // when absent, escaped as the person-readable form escapes; {file} is the path as given,
    // escaped the same way.
    std::string line(mp3s::Result &result, const std::string &path) const;

private:
    struct Piece {
        std::string text;
        bool field = false;  // text is a field's name
    };
    std::vector<Piece> pieces_;
};

}  // namespace mp3summary
