// format_template.cpp -- parsing the template once, filling it per file.
#include "format_template.hpp"

#include "control_escape.hpp"

namespace mp3summary {

// Gathers literal bytes in one run and stores it as a piece when a field starts or the text ends,
// so "{artist} - {title}" becomes a field, the text " - " and a field. After a failure, the pieces
// found before the error remain.
bool FormatTemplate::parse(const std::string &text, std::string &error) {
    pieces_.clear();
    std::string literal;
    for (size_t index = 0; index < text.size(); ++index) {
        const char byte = text[index];
        const bool doubled = index + 1 < text.size() && text[index + 1] == byte;
        // Doubling is tested from the left, so "{{{a}" is a literal brace followed by the field
        // "a".
        if (byte == '}' && doubled) {
            literal += '}';
            ++index;
        } else if (byte != '{') {
            literal += byte;
        } else if (doubled) {
            literal += '{';
            ++index;
        } else {
            const size_t close = text.find('}', index + 1);
            if (close == std::string::npos) {
                error = "--format: the '{' at character " + std::to_string(index + 1) + " is not closed";
                return false;
            }
            if (close == index + 1) {
                error = "--format: '{}' names no field";
                return false;
            }
            if (!literal.empty()) pieces_.push_back({std::move(literal), false});
            // A moved-from string has unspecified contents, so it is emptied before gathering the
            // next run.
            literal.clear();
            pieces_.push_back({text.substr(index + 1, close - index - 1), true});
            // The loop's own increment then steps past the closing brace.
            index = close;
        }
    }
    if (!literal.empty()) pieces_.push_back({std::move(literal), false});
    return true;
}

std::string FormatTemplate::line(mp3s::Result &result, const std::string &path) const {
    std::string out;
    // Literal pieces go out unescaped; an absent field adds nothing, but the text around it stays.
    for (const Piece &piece : pieces_) {
        if (!piece.field) {
            out += piece.text;
        } else if (piece.text == "file") {
            out += escapeControls(path);
        } else if (const auto text = result.fieldText(piece.text, path)) {
            out += escapeControls(std::string(*text));
        }
    }
    out += '\n';
    return out;
}

}  // namespace mp3summary
