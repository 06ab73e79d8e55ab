// The pieces of sorvane -c: the time of a row and the text of a value cell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "table_time.h"
#include "table_value.h"

namespace {

struct TimeCase {
    const char* date;   // null: no such token
    const char* time;
    const char* want;   // the ISO time, or null when the line gets no row
};

const TimeCase time_cases[] = {
    {"010399", "093007", "1999-03-01T09:30:07Z"},
    {"010399", "000000", "1999-03-01T00:00:00Z"},      // midnight
    {"311299", "235959", "1999-12-31T23:59:59Z"},      // the last second of a day
    {"010100", "000000", "2000-01-01T00:00:00Z"},
    {"010190", "120000", "2090-01-01T12:00:00Z"},      // 90 is still 2090
    {"010191", "120000", "1991-01-01T12:00:00Z"},      // 91 is 1991
    {"10399", "93007", "1999-03-01T09:30:07Z"},        // leading zeros left out
    {"290200", "0", "2000-02-29T00:00:00Z"},           // 2000 is a leap year
    {"290296", "0", "1996-02-29T00:00:00Z"},
    {"290297", "0", nullptr},                          // 1997 is not
    {"300200", "0", nullptr},
    {"310499", "0", nullptr},                          // April has 30 days
    {"000399", "0", nullptr},                          // day 0
    {"011399", "0", nullptr},                          // month 13
    {"010099", "0", nullptr},                          // month 0
    {"0", "0", nullptr},
    {"1010399", "0", nullptr},                         // seven digits: not ddmmyy
    {"", "0", nullptr},
    {"01039x", "0", nullptr},
    {" 010399", "0", nullptr},
    {"-10399", "0", nullptr},
    {"010399", "240000", nullptr},                     // no hour 24
    {"010399", "236000", nullptr},
    {"010399", "235960", nullptr},                     // no leap second
    {"010399", "", nullptr},
    {"010399", "1234567", nullptr},
    {"010399", "93007.5", nullptr},
    {"010399", "093007*4A", "1999-03-01T09:30:07Z"},   // the line's last token carries the checksum
    {"010399*4A", nullptr, nullptr},                   // a line that ends after its date
    {nullptr, nullptr, nullptr},
};

TEST(SorvaneTableTime, RowTimeFromTheLinesOwnTokens) {
    for (const TimeCase& c : time_cases) {
        line_time t{};
        const bool date_ok = c.date != nullptr && table_date(c.date, t);
        const bool ok = date_ok && c.time != nullptr && table_clock(c.time, t);
        const std::string what = std::string(c.date ? c.date : "(none)") + " " + (c.time ? c.time : "(none)");
        ASSERT_EQ(ok, c.want != nullptr) << what;
        if (!ok) continue;
        char iso[21] = {};
        put_iso_time(t, iso);
        EXPECT_STREQ(iso, c.want) << what;
    }
}

struct ValueCase {
    const char* token;
    const char* want;   // the cell, or null when the token is no number
};

const ValueCase value_cases[] = {
    {"12.5", "12.5"},
    {"12.50", "12.50"},                   // the resolution it arrived with stays
    {"-0.0", "-0.0"},
    {"007", "007"},
    {"1016.0", "1016.0"},
    {"36.539620000000000000001", "36.539620000000000000001"},   // more digits than a double holds
    {"123456789012345678901234567890", "123456789012345678901234567890"},
    {"+12.5", "12.5"},
    {".5", "0.5"},
    {"5.", "5"},
    {"-.25", "-0.25"},
    {"1e5", "1e+05"},
    {"1.5E-3", "0.0015"},
    {"inf", "inf"},
    {"-nan", "-nan"},
    {"", nullptr},
    {"-", nullptr},
    {".", nullptr},
    {"+", nullptr},
    {"+-5", nullptr},
    {"abc", nullptr},
    {"12.5abc", nullptr},                 // atof would read 12.5: the table takes no part of a token
    {"12.5.3", nullptr},
    {" 12.5", nullptr},
    {"12.5 ", nullptr},
    {"0x1A", nullptr},
    {"1e400", nullptr},                   // beyond a double
    {"5*4A", nullptr},                    // a value that carries the checksum suffix
};

TEST(SorvaneTableValue, CellTextAsItArrivedOrShortest) {
    for (const ValueCase& c : value_cases) {
        char scratch[cell_scratch_size];
        cell_text cell{};
        const bool ok = table_value(c.token, scratch, cell);
        ASSERT_EQ(ok, c.want != nullptr) << '"' << c.token << '"';
        if (!ok) continue;
        const std::string text(cell.text, cell.length);
        EXPECT_EQ(text, c.want) << '"' << c.token << '"';
        // Whatever the form, the cell reads back as the number the token is.
        const char* number = c.token[0] == '+' ? c.token + 1 : c.token;
        const double want = std::strtod(number, nullptr);
        const double got = std::strtod(std::string(text).c_str(), nullptr);
        if (want == want) {
            EXPECT_EQ(got, want) << '"' << c.token << '"';
        }
    }
}

} // namespace
