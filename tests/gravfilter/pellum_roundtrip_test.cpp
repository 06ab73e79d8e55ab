// pellum -U output read back through the time-series reader that the merge
// program uses for its gravity series: the header is valid, every data line
// parses, and each value comes back at the minute and with the value that
// pellum's plain output (-M, the same samples in mgal) gives for it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ended_lines.h"
#include "run_program.h"
#include "tolts_reader.h"

namespace {

int day_of_year(int year, int month, int day) {
    static const int before[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return before[month] + day + (year % 4 == 0 && month > 2 ? 1 : 0);
}

struct timed_value {
    int doy, hour, minute, value;
    bool operator==(const timed_value&) const = default;
};

TEST(PellumRoundTrip, TheSeriesReaderReadsWhatPellumWrites) {
    // Three hours across the turn of the year 2026/2027, one reading a second.
    const long start = 1798761600 - 5400;
    std::string log;
    char line[100];
    for (int k = 0; k < 10800; ++k) {
        std::snprintf(line, sizeof line, "%ld %d %.3f\n", start + k, (k * 37) % 1000,
                      24800.0 + 150.0 * std::sin(k / 900.0) + 0.01 * (k % 13));
        log += line;
    }
    TempDir dir;
    RunOptions o;
    o.stdin_text = log;
    o.cwd = dir.path();
    o.env["PELLUM_CALIBRATION"] = dir.write("cal", "# meter 228\n4.99 855123.45\n");
    o.args = {"-U"};
    const RunResult tolts = run_program(PELLUM_PATH, o);
    o.args = {"-M"};
    const RunResult plain = run_program(PELLUM_PATH, o);
    ASSERT_EQ(tolts.status, 0);
    ASSERT_EQ(plain.status, 0);

    const std::vector<std::string> lines = ended_lines(tolts.out);
    ASSERT_GT(lines.size(), 7u);
    // Header: comments up to the meter line, then the two zero readings and the formula.
    std::size_t meter = 0;
    while (meter < lines.size() && !tolts::is_meter_line(lines[meter])) {
        ASSERT_EQ(tolts::kind_of(lines[meter]), tolts::line_kind::comment) << lines[meter];
        ++meter;
    }
    ASSERT_LT(meter + 3, lines.size());
    const auto begin = tolts::parse_zero_reading(lines[meter + 1]);
    const auto end = tolts::parse_zero_reading(lines[meter + 2]);
    ASSERT_TRUE(begin && end);
    EXPECT_EQ(begin->reading, 855123.45f);
    EXPECT_EQ(end->reading, 855123.45f);
    EXPECT_EQ(tolts::formula_type(lines[meter + 3]), 2);

    std::vector<timed_value> got;
    for (std::size_t k = meter + 4; k < lines.size(); ++k) {
        if (tolts::kind_of(lines[k]) == tolts::line_kind::comment) continue;
        tolts::data_line d;
        ASSERT_TRUE(tolts::parse_data_line(lines[k], d)) << lines[k];
        EXPECT_EQ(d.type, 'g');
        for (const auto& g : d.groups) {
            if (g.value == 0) continue;
            EXPECT_EQ(g.second, 0) << lines[k];
            EXPECT_NE(g.flag, tolts::flag_bad) << lines[k];
            got.push_back({day_of_year(2000 + d.year, d.month, d.day), g.hour, g.minute, g.value});
        }
    }
    EXPECT_EQ(lines.back(), "## end of tolts file.");

    // The same samples in mgal: decimal day, raw, filtered = offset + scale * counts.
    std::vector<timed_value> want;
    for (const std::string& l : ended_lines(plain.out)) {
        double day = 0.0, raw = 0.0, filtered = 0.0;
        ASSERT_EQ(std::sscanf(l.c_str(), "%lf %lf %lf", &day, &raw, &filtered), 3) << l;
        const int doy = static_cast<int>(day);
        const int minutes = static_cast<int>(std::lround((day - doy) * 1440.0));
        // gravity above the zero reading, in tenths of a mgal, less the bias
        const double tenths = (filtered - 855123.45) * 10.0 - 1200000.0 + 0.5;
        want.push_back({doy, minutes / 60, minutes % 60, static_cast<int>(tenths)});
    }
    ASSERT_EQ(want.size(), 180u - 9u);   // whole minutes 261 s and more inside the log
    EXPECT_EQ(got, want);
    EXPECT_EQ(got.front().doy, 365);
    EXPECT_EQ(got.back().doy, 1);
}

} // namespace
