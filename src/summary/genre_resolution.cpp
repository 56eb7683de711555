// genre_resolution.cpp -- ID3v1 genre references inside ID3v2 content types.
#include "genre_resolution.hpp"

#include "genre_names.hpp"

namespace mp3s_impl {

namespace {

// Three digits at most and never none, so the std::stoul in nameOfReference can neither throw nor
// overflow: "1999" is taken as plain text.
bool allDigits(std::string_view text) {
    if (text.empty() || text.size() > 3) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The name a reference stands for, or null when it stands for none.
const char *nameOfReference(std::string_view reference) {
    if (reference == "RX") return "Remix";
    if (reference == "CR") return "Cover";
    if (!allDigits(reference)) return nullptr;
    return genreName(std::stoul(std::string(reference)));
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ')) text.remove_suffix(1);
    return text;
}

}  // namespace

namespace {

// Takes leading references off the front one at a time. "(17)(CR)" collects "Rock, Cover", while a
// bare "RX" stays as stored, because only digits count without parentheses.
std::string resolveOne(std::string_view stored) {
    const std::string_view text = trimmed(stored);
    if (allDigits(text)) {
        const char *name = nameOfReference(text);
        return name != nullptr ? name : std::string(stored);
    }
    std::string names;
    std::string_view rest = text;
    while (!rest.empty() && rest.front() == '(') {
        // Dropping one parenthesis leaves the rest as literal text: "((Live)" gives "(Live)".
        if (rest.size() >= 2 && rest[1] == '(') {
            rest.remove_prefix(1);
            break;
        }
        const size_t close = rest.find(')');
        if (close == std::string_view::npos) break;
        const char *name = nameOfReference(rest.substr(1, close - 1));
        // A reference without a name stays in rest and so becomes the refinement, which wins over
        // the names found before it.
        if (name == nullptr) break;
        if (!names.empty()) names += ", ";
        names += name;
        rest.remove_prefix(close + 1);
    }
    const std::string_view refinement = trimmed(rest);
    // Equal lengths mean that nothing was taken off, so the value goes back untouched, outer
    // spaces included.
    if (rest.size() == text.size()) return std::string(stored);
    if (!refinement.empty()) return std::string(refinement);
    return names;
}

}  // namespace

std::string resolveGenre(std::string_view stored) {
    // The reader joins a frame's several values with "/": each one may be a reference.
    std::string shown;
    size_t start = 0;
    for (;;) {
        const size_t slash = stored.find('/', start);
        // Without a further slash the count is npos minus start, which substr cuts to the end of
        // the text.
        shown += resolveOne(stored.substr(start, slash - start));
        if (slash == std::string_view::npos) return shown;
        shown += '/';
        start = slash + 1;
    }
}

}  // namespace mp3s_impl
