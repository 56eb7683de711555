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

constexpr uint64_t kNoGenre = 255;

// What a reference stands for: a name, no genre at all (255), or nothing known (null, false).
struct Reference {
    const char *name = nullptr;
    bool noGenre = false;
    bool known() const { return name != nullptr || noGenre; }
};

Reference referenceOf(std::string_view reference) {
    if (reference == "RX") return {"Remix", false};
    if (reference == "CR") return {"Cover", false};
    if (!allDigits(reference)) return {};
    const uint64_t number = std::stoul(std::string(reference));
    if (number == kNoGenre) return {nullptr, true};
    return {genreName(number), false};
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ')) text.remove_suffix(1);
    return text;
}

bool sameWithoutCase(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) return false;
    for (size_t index = 0; index < left.size(); ++index) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(left[index]) != lower(right[index])) return false;
    }
    return true;
}

}  // namespace

void resolveGenre(std::string_view stored, std::vector<std::string> &names) {
    const std::string_view text = trimmed(stored);
    // A reference alone, as ID3v2.4 lists them: "17", "RX".
    const Reference alone = referenceOf(text);
    if (alone.known()) {
        if (alone.name != nullptr) names.emplace_back(alone.name);
        return;
    }
    if (allDigits(text)) {
        names.emplace_back(stored);
        return;
    }
    std::string_view rest = text;
    const char *lastName = nullptr;  // what the last reference named
    while (!rest.empty() && rest.front() == '(') {
        if (rest.size() >= 2 && rest[1] == '(') {
            rest.remove_prefix(1);
            break;
        }
        const size_t close = rest.find(')');
        if (close == std::string_view::npos) break;
        const Reference reference = referenceOf(rest.substr(1, close - 1));
        if (!reference.known()) break;
        lastName = reference.name;
        if (lastName != nullptr) names.emplace_back(lastName);
        rest.remove_prefix(close + 1);
    }
    const std::string_view refinement = trimmed(rest);
    if (rest.size() == text.size()) {
        names.emplace_back(stored);
    } else if (!refinement.empty()) {
        // A refinement says better what the reference before it names; else it is a genre more.
        if (lastName != nullptr && sameWithoutCase(refinement, lastName)) names.pop_back();
        names.emplace_back(refinement);
    }
}

}  // namespace mp3s_impl
