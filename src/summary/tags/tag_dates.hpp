// tag_dates.hpp -- an ID3v2.3 date (TYER, TDAT, TIME) as ISO 8601.
#pragma once

#include <string>
#include <string_view>

namespace mp3s_impl {

// "2019" with "0105" (DDMM) gives "2019-05-01", with "1230" (HHMM) too "2019-05-01T12:30".
// A day and month or a time that is not four digits is left out, and so is a time without a
// day; a year that is not four digits is given as stored, alone.
std::string isoDate(std::string_view year, std::string_view dayMonth, std::string_view time);

}  // namespace mp3s_impl
