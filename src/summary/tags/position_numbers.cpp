// position_numbers.cpp -- "3/12" as a track (or disc) number and a total.
#include "position_numbers.hpp"

namespace mp3s_impl {

namespace {

std::string_view withoutSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The digits without leading zeros, empty for zeros alone (no number), or false for what is not
// a number.
bool decimal(std::string_view text, std::string &number) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    const size_t first = text.find_first_not_of('0');
    number = first == std::string_view::npos ? std::string() : std::string(text.substr(first));
    return true;
}

}  // namespace

Position positionOf(std::string_view stored) {
    Position position;
    const size_t slash = stored.find('/');
    const std::string_view number = withoutSpaces(stored.substr(0, slash));
    const std::string_view total =
        slash == std::string_view::npos ? std::string_view() : withoutSpaces(stored.substr(slash + 1));
    position.numeric = decimal(number, position.number) && (total.empty() || decimal(total, position.total));
    if (!position.numeric) {
        position.number = std::string(stored);
        position.total.clear();
    }
    return position;
}

}  // namespace mp3s_impl
