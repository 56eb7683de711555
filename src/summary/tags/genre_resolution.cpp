// genre_resolution.cpp -- ID3v1 genre references inside ID3v2 content types.
#include "genre_resolution.hpp"

#include "genre_names.hpp"

namespace mp3s_impl {

namespace {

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

void resolveGenre(std::string_view stored, std::vector<std::string> &names) {
    const std::string_view text = trimmed(stored);
    if (allDigits(text)) {
        const char *name = nameOfReference(text);
        names.emplace_back(name != nullptr ? std::string(name) : std::string(stored));
        return;
    }
    const size_t before = names.size();
    std::string_view rest = text;
    while (!rest.empty() && rest.front() == '(') {
        if (rest.size() >= 2 && rest[1] == '(') {
            rest.remove_prefix(1);
            break;
        }
        const size_t close = rest.find(')');
        if (close == std::string_view::npos) break;
        const char *name = nameOfReference(rest.substr(1, close - 1));
        if (name == nullptr) break;
        names.emplace_back(name);
        rest.remove_prefix(close + 1);
    }
    const std::string_view refinement = trimmed(rest);
    if (rest.size() == text.size()) {
        names.resize(before);
        names.emplace_back(stored);
    } else if (!refinement.empty()) {
        // A refinement says better what the references it follows say.
        names.resize(before);
        names.emplace_back(refinement);
    }
}

}  // namespace mp3s_impl
