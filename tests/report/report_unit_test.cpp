// The pieces of mrgreport that no page shows plainly: the ISO times of the
// wind table, the escaping of file text into the page, the unwrapping of
// longitudes, and the reduction to pixel columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw.h"
#include "series.h"
#include "wind_table.h"

namespace {

using namespace mrgreport;

TEST(MrgreportUnit, IsoTimes) {
    struct Case {
        const char* text;
        bool ok;
        double t;
    };
    const Case cases[] = {
        {"2025-03-01T12:34:56Z", true, 1740832496},
        {"2025-03-01T12:34:56.25Z", true, 1740832496.25},
        {"1970-01-01T00:00:00Z", true, 0},
        {"2024-02-29T23:59:59Z", true, 1709251199},
        {"2025-02-29T00:00:00Z", false, 0},   // no leap day in 2025
        {"2025-03-01T24:00:00Z", false, 0},
        {"2025-03-01T12:34:56", false, 0},    // UTC must be said
        {"2025-03-01 12:34:56Z", false, 0},
        {"2025-03-01T12:34:56.Z", false, 0},
        {"2025-03-01T12:34:56Zx", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        double t = -1;
        EXPECT_EQ(parse_iso_time(c.text, t), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(t, c.t) << c.text;
        }
    }
}

TEST(MrgreportUnit, EscapeKeepsTextAsText) {
    const std::pair<std::string, std::string> cases[] = {
        {"<script>&\"'", "&lt;script&gt;&amp;&quot;&#39;"},
        {"R\xC3\xA1n \xE2\x80\x93 \xF0\x9F\x8C\x8A", "R\xC3\xA1n \xE2\x80\x93 \xF0\x9F\x8C\x8A"},   // UTF-8 passes
        {std::string("a\0b\x1b\x7f", 5), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD"},            // control bytes
        {"\xFF\xC3", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                                   // no UTF-8
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                                   // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                                   // a surrogate
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(escape(in), want) << in;
}

TEST(MrgreportUnit, LongitudesUnwrapTheShortWayRound) {
    EXPECT_EQ(unwrap_longitudes({172, 179, -174, -80}), (std::vector<double>{172, 179, 186, 280}));
    EXPECT_EQ(unwrap_longitudes({-170, 175, 170}), (std::vector<double>{-170, -185, -190}));
    EXPECT_EQ(unwrap_longitudes({-1, 0, 2}), (std::vector<double>{-1, 0, 2}));
}

TEST(MrgreportUnit, ColumnsKeepFirstLowestHighestLast) {
    Series s;
    for (int i = 0; i < 100; ++i) {
        s.t.push_back(i);
        s.v.push_back(i == 37 ? -50.0 : i == 38 ? 80.0 : 1.0);
    }
    const auto runs = reduce_columns(s, 0, 100, 10, 5);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 10u);
    const Column& k = runs[0][3];   // t 30..39
    EXPECT_EQ(k.col, 3);
    EXPECT_EQ(k.first, 1.0);
    EXPECT_EQ(k.lo, -50.0);
    EXPECT_EQ(k.hi, 80.0);
    EXPECT_EQ(k.last, 1.0);
    // A step longer than the gap starts a new run; a value outside the axis ends one.
    s.t[50] = 49.5;
    for (int i = 51; i < 100; ++i) s.t[static_cast<std::size_t>(i)] += 20;
    EXPECT_EQ(reduce_columns(s, 0, 120, 12, 5).size(), 2u);
    EXPECT_EQ(reduce_columns(s, 0, 60, 12, 5).size(), 1u);
}

}  // namespace
