#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "fixcol.h"
#include "tolts_reader.h"

namespace {

// One value group as a logger writes it: hhmmss, the value right-aligned in
// five columns, the flag character.
std::string group(int h, int m, int s, int value, char flag = ' ') {
    char g[32];
    std::snprintf(g, sizeof g, "%02d%02d%02d%5d%c", h, m, s, value, flag);
    return g;
}

TEST(ToltsReader, LineKinds) {
    struct Case {
        const char* line;
        tolts::line_kind want;
    };
    const Case cases[] = {
        {"# a comment", tolts::line_kind::comment},
        {"## end of tolts file.", tolts::line_kind::comment},
        {"#%tz  5.00", tolts::line_kind::time_zone},
        {"#%tz", tolts::line_kind::time_zone},
        {"#%t  5.00", tolts::line_kind::comment},
        {" #%tz 5.00", tolts::line_kind::data},   // only column 1 counts
        {"960101d", tolts::line_kind::data},
        {"", tolts::line_kind::blank},            // no date, no value: passed over
        {"       ", tolts::line_kind::blank},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tolts::kind_of(c.line), c.want) << "'" << c.line << "'";
}

TEST(ToltsReader, FullDataLine) {
    const std::string line = "960214g" + group(0, 0, 0, 1234) + group(1, 2, 3, -99) +
                             group(12, 0, 59, 0) + group(23, 59, 59, 99999, '-') +
                             group(0, 1, 0, 5) + group(10, 20, 30, 7, 'x');
    ASSERT_EQ(line.size(), 79u);
    tolts::data_line d;
    ASSERT_TRUE(tolts::parse_data_line(line + "\n", d));
    EXPECT_EQ(d.date, 960214);
    EXPECT_EQ(d.year, 96);
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 14);
    EXPECT_EQ(d.type, 'g');
    const tolts::value_group want[] = {
        {0, 0, 0, 1234, ' '}, {1, 2, 3, -99, ' '}, {12, 0, 59, 0, ' '},
        {23, 59, 59, 99999, '-'}, {0, 1, 0, 5, ' '}, {10, 20, 30, 7, 'x'},
    };
    for (int k = 0; k < 6; ++k) {
        const auto& g = d.groups[static_cast<std::size_t>(k)];
        const auto& w = want[k];
        EXPECT_EQ(g.hour, w.hour) << "group " << k + 1;
        EXPECT_EQ(g.minute, w.minute) << "group " << k + 1;
        EXPECT_EQ(g.second, w.second) << "group " << k + 1;
        EXPECT_EQ(g.value, w.value) << "group " << k + 1;
        EXPECT_EQ(g.flag, w.flag) << "group " << k + 1;
    }
}

TEST(ToltsReader, ShortAndLongLines) {
    tolts::data_line d;
    // A short line reads as blanks: the groups it does not reach hold no value
    // and no flag, even where an earlier parse left some.
    const std::string full = "960101d" + group(1, 0, 0, 11, '-') + group(2, 0, 0, 22, '-') +
                             group(3, 0, 0, 33, '-') + group(4, 0, 0, 44, '-') +
                             group(5, 0, 0, 55, '-') + group(6, 0, 0, 66, '-');
    ASSERT_TRUE(tolts::parse_data_line(full, d));
    ASSERT_TRUE(tolts::parse_data_line("960102d" + group(7, 0, 0, 77) + "0800", d));
    EXPECT_EQ(d.date, 960102);
    EXPECT_EQ(d.groups[0].value, 77);
    EXPECT_EQ(d.groups[1].hour, 8);
    EXPECT_EQ(d.groups[1].value, 0);
    for (std::size_t k = 2; k < 6; ++k) {
        EXPECT_EQ(d.groups[k].value, 0) << "group " << k + 1;
        EXPECT_EQ(d.groups[k].hour, 0) << "group " << k + 1;
        EXPECT_EQ(d.groups[k].flag, ' ') << "group " << k + 1;
    }
    // Columns past 79 are not looked at, whatever they hold.
    ASSERT_TRUE(tolts::parse_data_line(full + "12345 garbage", d));
    EXPECT_EQ(d.groups[5].value, 66);
    EXPECT_EQ(d.groups[5].flag, '-');
    // A line without its newline reads the same as with it.
    ASSERT_TRUE(tolts::parse_data_line(full.substr(0, 30), d));
    EXPECT_EQ(d.groups[1].value, 22);
    // An empty line is an all-blank data line.
    ASSERT_TRUE(tolts::parse_data_line("\n", d));
    EXPECT_EQ(d.date, 0);
    EXPECT_EQ(d.month, 0);
    EXPECT_FALSE(tolts::month_valid(d));
}

TEST(ToltsReader, NonIntegerFieldsAreRefused) {
    const std::string good = "960101d" + group(1, 0, 0, 11) + group(2, 0, 0, 22);
    const struct {
        int col;
        char c;
        bool ok;
    } cases[] = {
        {1, 'x', false},   // date
        {6, '.', false},   // no decimal point in integers
        {7, 'x', true},    // the type letter is never tested
        {8, 'a', false},   // hour of group 1
        {11, '-', false},  // minute of group 1: "0-" puts a sign after a digit
        {12, '+', true},   // second of group 1: "+0" is a number
        {16, '1', true},   // value of group 1
        {17, '#', false},  // value of group 1
        {19, '#', true},   // flag of group 1: any character
        {28, 'e', false},  // value of group 2
    };
    for (const auto& c : cases) {
        std::string line = good;
        line[static_cast<std::size_t>(c.col - 1)] = c.c;
        tolts::data_line d;
        EXPECT_EQ(tolts::parse_data_line(line, d), c.ok) << "'" << c.c << "' at column " << c.col;
    }
}

// The data-line scanner must read every field exactly as the one fixed-column
// rule set does: every 5-character text over an alphabet of blanks, signs,
// digits and foreign characters, placed in a value field and in a 2-column time field.
TEST(ToltsReader, FieldsReadAsFixedColumnIntegers) {
    const char alphabet[] = {' ', '-', '+', '0', '7', 'x', '.'};
    const std::string head = "960101d";
    int n = 0;
    for (int code = 0; code < 7 * 7 * 7 * 7 * 7; ++code) {
        std::string text;
        for (int i = 0, c = code; i < 5; ++i, c /= 7) text += alphabet[c % 7];
        const std::string line = head + "000000" + text + " " + text.substr(0, 2) + "0000    1 ";
        const auto want_value = fixcol::int_field(line, 14, 5);
        const auto want_hour = fixcol::int_field(line, 20, 2);
        tolts::data_line d;
        const bool ok = tolts::parse_data_line(line, d);
        EXPECT_EQ(ok, want_value.has_value() && want_hour.has_value()) << "'" << text << "'";
        if (ok) {
            EXPECT_EQ(d.groups[0].value, *want_value) << "'" << text << "'";
            EXPECT_EQ(d.groups[1].hour, *want_hour) << "'" << text << "'";
        }
        n += ok;
    }
    EXPECT_GT(n, 0);
}

TEST(ToltsReader, MonthsOutsideTheYear) {
    const struct {
        const char* date;
        bool valid;
    } cases[] = {
        {"960101", true}, {"961231", true}, {"960001", false}, {"961301", false},
        {"969901", false}, {"96 101", true}, {"-60101", true},
    };
    for (const auto& c : cases) {
        tolts::data_line d;
        ASSERT_TRUE(tolts::parse_data_line(std::string(c.date) + "d", d)) << c.date;
        EXPECT_EQ(tolts::month_valid(d), c.valid) << c.date;
    }
}

TEST(ToltsReader, GroupTime) {
    const std::int32_t midnight = 820454400;   // 1996-01-01
    EXPECT_EQ(tolts::group_time(midnight, {1, 2, 3, 5, ' '}, 0), midnight + 3723);
    EXPECT_EQ(tolts::group_time(midnight, {23, 59, 59, 5, ' '}, -18000), midnight + 86399 - 18000);
    // Past 2038 the time wraps in 32 bits instead of overflowing.
    EXPECT_EQ(tolts::group_time(2147483000, {1, 0, 0, 5, ' '}, 0), -2147480696);
}

TEST(ToltsReader, TimeZoneHours) {
    const struct {
        const char* line;
        std::optional<float> hours;
        std::int32_t offset;
    } cases[] = {
        {"#%tz  5.00", 5.0f, 18000},
        {"#%tz -5.00", -5.0f, -18000},
        {"#%tz    -5", -0.05f, -180},        // no point: the last two digits are hundredths
        {"#%tz   500", 5.0f, 18000},
        {"#%tz -3.50", -3.5f, -12600},
        {"#%tz 10.50", 10.5f, 37800},
        {"#%tz", 0.0f, 0},                   // short line: a blank field reads 0
        {"#%tzX 1.00", 1.0f, 3600},          // column 5 is not read
        {"#%tz  1.00 99", 1.0f, 3600},       // columns past 11 are not read
        {"#%tz  five", std::nullopt, 0},
        {"#%tz 1.2.3", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const auto h = tolts::tz_hours(c.line);
        EXPECT_EQ(h, c.hours) << c.line;
        if (h) {
            EXPECT_EQ(tolts::tz_offset(*h), c.offset) << c.line;
        }
    }
}

// The six lines the gravity filter writes when it has no header file.
std::string default_header_line(int n) {
    char l[128];
    switch (n) {
    case 1: return "### grav.tolts.Mon Sep  9 12:00:00 1996 file produced by pellum";
    case 2: std::snprintf(l, sizeof l, "# BGM-3 meter serial #228 Scale factor %8.6f mgal/count", 4.993584); return l;
    case 3: std::snprintf(l, sizeof l, "# BGM-3 zero meter reading: Begin date: 960907 Begin reading: %9.2f mgal", 855.31); return l;
    case 4: std::snprintf(l, sizeof l, "# BGM-3 zero meter reading:   End date: 961021   End reading: %9.2f mgal", 855.31); return l;
    case 5: return "# field formula type: 1967 GRS";
    default: return "# data bias: stored values = measured gravity in mgal*10 - 1200000";
    }
}

TEST(ToltsReader, GravityHeaderLines) {
    EXPECT_FALSE(tolts::is_meter_line(default_header_line(1)));
    EXPECT_TRUE(tolts::is_meter_line(default_header_line(2)));
    EXPECT_TRUE(tolts::is_meter_line(default_header_line(3)));   // it is the first one that counts
    EXPECT_TRUE(tolts::is_meter_line("##BGM-3"));
    EXPECT_FALSE(tolts::is_meter_line("  BGM-3 not a comment"));
    EXPECT_FALSE(tolts::is_meter_line("# BGM-"));
    EXPECT_FALSE(tolts::is_meter_line("#  BGM-3"));

    const auto b = tolts::parse_zero_reading(default_header_line(3));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->year, 96);
    EXPECT_EQ(b->month, 9);
    EXPECT_EQ(b->day, 7);
    EXPECT_EQ(b->reading, 855.31f);
    const auto e = tolts::parse_zero_reading(default_header_line(4));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->month, 10);
    EXPECT_EQ(e->day, 21);
    EXPECT_EQ(e->reading, 855.31f);
    // Without a point the reading has two implied decimals; a short line reads blanks.
    const std::string cols40(40, ' ');
    EXPECT_EQ(tolts::parse_zero_reading(cols40 + "960907" + std::string(16, ' ') + "   85531")->reading, 855.31f);
    EXPECT_EQ(tolts::parse_zero_reading(cols40 + "960907")->reading, 0.0f);
    EXPECT_FALSE(tolts::parse_zero_reading(cols40 + "96O907"));
    EXPECT_FALSE(tolts::parse_zero_reading(cols40 + "960907" + std::string(16, ' ') + "  855,31"));

    EXPECT_EQ(tolts::formula_type(default_header_line(5)), 2);
    EXPECT_EQ(tolts::formula_type("# field formula type: 1924 GRS"), 1);
    EXPECT_EQ(tolts::formula_type("# field formula type: 1925 GRS"), 0);
    EXPECT_EQ(tolts::formula_type("# field formula type:  1967"), 0);
    EXPECT_EQ(tolts::formula_type("# field formula type: 196"), 0);
}

} // namespace
