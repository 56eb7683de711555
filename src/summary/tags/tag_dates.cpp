// tag_dates.cpp -- an ID3v2.3 date (TYER, TDAT, TIME) as ISO 8601.
#include "tag_dates.hpp"

namespace mp3s_impl {

namespace {

// Builds the date from left to right and returns what it has as soon as a part is not four digits,
// so a time never appears without a day.
bool fourDigits(std::string_view text) {
    if (text.size() != 4) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

std::string isoDate(std::string_view year, std::string_view dayMonth, std::string_view time) {
    std::string date(year);
    if (!fourDigits(year) || !fourDigits(dayMonth)) return date;
    date += '-';
    // The day comes first in the stored text, so "3112" is appended as "12", then "31".
    date.append(dayMonth.substr(2, 2));
    date += '-';
    date.append(dayMonth.substr(0, 2));
    if (!fourDigits(time)) return date;
    date += 'T';
    date.append(time.substr(0, 2));
    date += ':';
    date.append(time.substr(2, 2));
    return date;
}

}  // namespace mp3s_impl
