// tag_pieces_test.cpp -- the readers of tag texts, each over a table of cases: track and disc
// positions, ID3v2.3 dates, genre references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tags/genre_resolution.hpp"
#include "tags/position_numbers.hpp"
#include "tags/tag_dates.hpp"

using namespace mp3s_impl;

namespace {

TEST(PositionNumbers, NumberAndTotalOrTheTextAsStored) {
    const struct {
        const char *stored;
        bool numeric;
        const char *number;
        const char *total;
    } cases[] = {
        {"3/12", true, "3", "12"},
        {"03/012", true, "3", "12"},
        {" 3 / 12 ", true, "3", "12"},
        {"7", true, "7", ""},
        {"3/", true, "3", ""},
        {"10/20", true, "10", "20"},  // zeros inside a number stay
        {"9/90", true, "9", "90"},
        // A zero number or total means none.
        {"0", true, "", ""},
        {"00", true, "", ""},
        {"2/0", true, "2", ""},
        {"0/12", true, "", "12"},
        {"0/0", true, "", ""},
        // Anything else is kept as stored, with no total; the bytes next to the digits are
        // not digits.
        {"/12", false, "/12", ""},
        {"A", false, "A", ""},
        {"3a/12", false, "3a/12", ""},
        {"3/1a", false, "3/1a", ""},
        {"3/12/14", false, "3/12/14", ""},
        {"1:2", false, "1:2", ""},
        {"3//12", false, "3//12", ""},
        {"", false, "", ""},
        {" ", false, " ", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.stored + "\"");
        const Position position = positionOf(c.stored);
        EXPECT_EQ(position.numeric, c.numeric);
        EXPECT_EQ(position.number, c.number);
        EXPECT_EQ(position.total, c.total);
    }
}

TEST(TagDates, YearDayMonthAndTimeAsIso8601) {
    const struct {
        const char *year;
        const char *dayMonth;
        const char *time;
        const char *date;
    } cases[] = {
        {"2019", "0105", "1230", "2019-05-01T12:30"},
        {"2019", "3112", "2359", "2019-12-31T23:59"},
        {"2019", "0105", "", "2019-05-01"},
        {"2019", "0105", "123", "2019-05-01"},
        {"2019", "0105", "12:30", "2019-05-01"},
        {"2019", "0105", "12a0", "2019-05-01"},
        // A time without a day is left out.
        {"2019", "", "1230", "2019"},
        {"2019", "105", "", "2019"},
        {"2019", "01055", "", "2019"},
        {"2019", "0:05", "", "2019"},
        {"2019", "01/5", "", "2019"},
        // A year that is not four digits is given as stored, alone.
        {"19", "0105", "1230", "19"},
        {"20190", "0105", "", "20190"},
        {"201/", "0105", "", "201/"},
        {"abcd", "0105", "", "abcd"},
        {"", "0105", "1230", ""},
        {"0000", "0000", "0000", "0000-00-00T00:00"},
        {"9999", "9999", "9999", "9999-99-99T99:99"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.year) + " " + c.dayMonth + " " + c.time);
        EXPECT_EQ(isoDate(c.year, c.dayMonth, c.time), c.date);
    }
}

TEST(GenreResolution, ReferencesNamesAndRefinements) {
    using Names = std::vector<std::string>;
    const struct {
        const char *stored;
        Names names;
    } cases[] = {
        {"(17)", {"Rock"}},
        {"17", {"Rock"}},
        {" 17 ", {"Rock"}},
        {"RX", {"Remix"}},
        {"CR", {"Cover"}},
        {"(RX)(CR)", {"Remix", "Cover"}},
        {"(0)(191)", {"Blues", "Psybient"}},
        // 255 stands for no genre.
        {"(255)", {}},
        {"255", {}},
        {"(255)Rock", {"Rock"}},
        {"(192)", {"(192)"}},
        {"192", {"192"}},
        {"(0144)", {"(0144)"}},
        {"0017", {"0017"}},
        // A refinement takes the place of the name of the reference it follows, when it is that
        // name; otherwise it is one more.
        {"(17)Rock", {"Rock"}},
        {"(17)rock", {"rock"}},
        {"(17)Hard Rock", {"Rock", "Hard Rock"}},
        {"(17)(6)Rock", {"Rock", "Grunge", "Rock"}},
        {"(17)(6)Grunge", {"Rock", "Grunge"}},
        {"(17) Rock ", {"Rock"}},
        {"(17)(200)", {"Rock", "(200)"}},
        {"((Paren)", {"(Paren)"}},
        {"(17", {"(17"}},
        {"(rx)", {"(rx)"}},
        {"Synthpop", {"Synthpop"}},
        {"17/Pop", {"17/Pop"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.stored + "\"");
        Names names;
        resolveGenre(c.stored, names);
        EXPECT_EQ(names, c.names);
    }
}

}  // namespace
