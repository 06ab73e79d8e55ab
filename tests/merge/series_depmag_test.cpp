// The depth and magnetics readers over small hand-written files: what they
// hand over, when, what they print, and where they stop the run.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mrgcom.h"
#include "run_program.h"
#include "series.h"
#include "stop.h"

namespace {

constexpr std::int32_t jan1_96 = 820454400;   // 1996-01-01 00:00:00
constexpr std::int32_t jan2_96 = 820540800;

std::string group(int h, int m, int s, int value, char flag = ' ') {
    char g[32];
    std::snprintf(g, sizeof g, "%02d%02d%02d%5d%c", h, m, s, value, flag);
    return g;
}

struct Value {
    std::int32_t time, value;
    bool operator==(const Value&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Value& v) {
    return os << "{" << v.time << ", " << v.value << "}";
}

struct Walk {
    std::vector<Value> values;
    std::string out;         // what the reader printed
    int status = 0;          // 1 when the reader stopped the run
    mrgcom m;
};

// Calls the reader the way the driver does until its stream is exhausted: the
// first call with the given lbegin and mrgtim, later ones with lbegin 0.
Walk walk(void (*reader)(mrgcom&, series_file&), const std::string& content,
          std::int32_t lbegin = 0, std::int32_t mrgtim = 0) {
    TempDir dir;
    Walk w;
    series_file s;
    EXPECT_TRUE(s.open(dir.write("series.tolts", content)));
    char* text = nullptr;
    std::size_t size = 0;
    s.out = open_memstream(&text, &size);
    const bool depth = reader == deptol;
    std::int32_t& time = depth ? w.m.idptim : w.m.imgtim;
    std::int32_t& value = depth ? w.m.idpval : w.m.imgval;
    std::int32_t& flag = depth ? w.m.ldep : w.m.lmag;
    flag = 1;
    w.m.lbegin = lbegin;
    w.m.mrgtim = mrgtim;
    try {
        for (int calls = 0; flag == 1 && calls < 1000; ++calls) {
            reader(w.m, s);
            w.m.lbegin = 0;
            if (flag == 1) w.values.push_back({time, value});
            else EXPECT_EQ(time, time_exhausted);
        }
    } catch (const Stop& st) {
        w.status = st.status;
    }
    std::fclose(s.out);
    w.out.assign(text, size);
    std::free(text);
    return w;
}

TEST(SeriesDepth, ValuesAndTimes) {
    const std::string file =
        "# depth logger, ship's clock\n" +
        ("960101d" + group(0, 0, 0, 100) + group(0, 0, 10, 0) + group(0, 0, 20, 3) +
         group(0, 0, 30, -7) + group(0, 0, 40, 99999) + group(23, 59, 59, 1) + "\n") +
        "960101d" + group(0, 0, 0, 0) + group(0, 0, 0, 0) + "\n" +   // no values: nothing handed over
        "960102d" + group(1, 2, 3, 4);                                // short, no line end
    const Walk w = walk(deptol, file);
    // Depths in 0.075 m: 100 m -> 1333.33 + 0.5 -> 1333; 3 m -> 40.
    const std::vector<Value> want = {
        {jan1_96, 1333},           {jan1_96 + 20, 40},      {jan1_96 + 30, -92},
        {jan1_96 + 40, 1333320},   {jan1_96 + 86399, 13},   {jan2_96 + 3723, 53},
    };
    EXPECT_EQ(w.values, want);
    EXPECT_EQ(w.out, "");
    EXPECT_EQ(w.status, 0);
    EXPECT_EQ(w.m.ldep, 0);
}

TEST(SeriesDepth, EmptySeries) {
    for (const char* file : {"", "# only\n# comments\n## end of tolts file.\n",
                             "960101d\n960101d000000    0 \n"}) {
        const Walk w = walk(deptol, file);
        EXPECT_TRUE(w.values.empty()) << file;
        EXPECT_EQ(w.m.idptim, time_exhausted) << file;
        EXPECT_EQ(w.status, 0) << file;
    }
}

TEST(SeriesDepth, ColumnsPastTheLineWidthAreIgnored) {
    const std::string six = "960101d" + group(0, 0, 1, 1) + group(0, 0, 2, 2) + group(0, 0, 3, 3) +
                            group(0, 0, 4, 4) + group(0, 0, 5, 5) + group(0, 0, 6, 6);
    // A seventh group and text that is no number at all lie beyond column 79.
    const Walk w = walk(magtol, six + group(0, 0, 7, 7) + "x.y\n");
    ASSERT_EQ(w.values.size(), 6u);
    EXPECT_EQ(w.values.back(), (Value{jan1_96 + 6, 6}));
    EXPECT_EQ(w.status, 0);
}

TEST(SeriesDepth, TimeZoneLines) {
    const std::string line1 = "960101d" + group(12, 0, 0, 10) + "\n";
    const std::string line2 = "960101d" + group(20, 0, 0, 20) + "\n";
    const struct {
        const char* tz;
        const char* shown;
        std::int32_t offset;
    } cases[] = {
        {"#%tz -5.00", "DEP: tz=  -5.00\n", -18000},
        {"#%tz    -5", "DEP: tz=  -0.05\n", -180},   // no point: hundredths
        {"#%tz -3.50", "DEP: tz=  -3.50\n", -12600},
        {"#%tz  5.00", "DEP: tz=   5.00\n", 18000},
        {"#%tz   500", "DEP: tz=   5.00\n", 18000},
        {"#%tz 999999", "DEP: tz= ******\n", 35999964},   // too wide for the shown field
    };
    for (const auto& c : cases) {
        // The offset holds from the data line after the time-zone line on.
        const Walk w = walk(deptol, line1 + c.tz + "\n" + line2);
        const std::vector<Value> want = {{jan1_96 + 43200, 133},
                                         {jan1_96 + 72000 + c.offset, 267}};
        EXPECT_EQ(w.values, want) << c.tz;
        EXPECT_EQ(w.out, c.shown) << c.tz;
    }
    // A later time-zone line replaces the earlier one.
    const Walk w = walk(deptol, std::string("#%tz  1.00\n") + line1 + "#%tz  0.00\n" + line2);
    EXPECT_EQ(w.values, (std::vector<Value>{{jan1_96 + 43200 + 3600, 133}, {jan1_96 + 72000, 267}}));
    EXPECT_EQ(w.out, "DEP: tz=   1.00\nDEP: tz=   0.00\n");
}

TEST(SeriesDepth, TimesNotLaterAreReportedAndUsed) {
    const Walk w = walk(deptol, "960101d" + group(1, 0, 5, 10) + group(1, 0, 5, 20) +
                                    group(1, 0, 4, 30) + group(1, 0, 6, 40) + "\n");
    const std::int32_t t = jan1_96 + 3605;
    EXPECT_EQ(w.values, (std::vector<Value>{{t, 133}, {t, 267}, {t - 1, 400}, {t + 1, 533}}));
    EXPECT_EQ(w.out,
              "$$ DEP  FILE TIME ERROR\n"
              "   960101 0100:05    820458005\n"
              "   960101 0100:05    820458005\n"
              "\n"
              "$$ DEP  FILE TIME ERROR\n"
              "   960101 0100:05    820458005\n"
              "   960101 0100:04    820458004\n"
              "\n");
}

TEST(SeriesDepth, ValuesBeforeTheFirstRecordAreDropped) {
    const std::string file = "960101d" + group(0, 0, 0, 1) + group(0, 0, 10, 2) +
                             group(0, 0, 20, 3) + "\n960101d" + group(0, 0, 5, 4) + "\n";
    const struct {
        std::int32_t lbegin, mrgtim;
        std::vector<Value> want;
    } cases[] = {
        {1, jan1_96 + 10, {{jan1_96 + 10, 27}, {jan1_96 + 20, 40}, {jan1_96 + 5, 53}}},
        {1, jan1_96 + 11, {{jan1_96 + 20, 40}, {jan1_96 + 5, 53}}},   // later values are never dropped
        {1, jan1_96 + 21, {}},                                           // the first call reaches the end
        {0, jan1_96 + 21, {{jan1_96, 13}, {jan1_96 + 10, 27}, {jan1_96 + 20, 40}, {jan1_96 + 5, 53}}},
    };
    for (const auto& c : cases) {
        const Walk w = walk(deptol, file, c.lbegin, c.mrgtim);
        EXPECT_EQ(w.values, c.want) << "lbegin " << c.lbegin << " mrgtim " << c.mrgtim;
        EXPECT_EQ(w.m.idptim, time_exhausted);
    }
    // A dropped value still counts for the order check.
    const Walk w = walk(deptol, file, 1, jan1_96 + 21);
    EXPECT_NE(w.out.find("$$ DEP  FILE TIME ERROR"), std::string::npos);
}

TEST(SeriesDepth, ReadErrorsStopWithTheLine) {
    const std::string good = "960101d" + group(0, 0, 0, 1) + "\n";
    const struct {
        std::string bad;
        const char* why;
    } cases[] = {
        {"960101d" + group(0, 0, 0, 1).substr(0, 7) + "x   ", "value not a number"},
        {"96010xd" + group(0, 0, 0, 1), "date not a number"},
        {"961301d" + group(0, 0, 0, 1), "month 13"},
        {"960001d" + group(0, 0, 0, 1), "month 0"},
        {"#%tz  five", "time-zone hours not a number"},
        {"      d" + group(0, 0, 0, 1), "a value on a line without a date"},
    };
    for (const auto& c : cases) {
        using reader_fn = void (*)(mrgcom&, series_file&);
        const std::pair<reader_fn, const char*> readers[] = {
            {deptol, "depth input file read error...merge aborted\n"},
            {magtol, "magnetics input file read error...merge aborted\n"}};
        for (const auto& [reader, message] : readers) {
            const Walk w = walk(reader, good + c.bad + "\n" + good);
            EXPECT_EQ(w.status, 1) << c.why;
            EXPECT_EQ(w.values.size(), 1u) << c.why;
            std::string echo = " " + c.bad;
            echo.resize(80, ' ');
            const std::string out = w.out;
            ASSERT_GE(out.size(), echo.size() + 1) << c.why;
            EXPECT_EQ(out.substr(out.size() - echo.size() - 1), echo + "\n") << c.why;
            EXPECT_NE(out.find(message), std::string::npos) << c.why << "\n" << out;
        }
    }
    // Before any date, a value on an undated line has no midnight to count
    // from either; an undated line without values is passed over.
    const Walk undated = walk(deptol, "      d" + group(0, 0, 0, 1) + "\n");
    EXPECT_EQ(undated.status, 1);
    EXPECT_TRUE(undated.values.empty());
    const Walk blank_first = walk(deptol, "\n" + good);
    EXPECT_EQ(blank_first.status, 0);
    EXPECT_EQ(blank_first.values, (std::vector<Value>{{jan1_96, 13}}));
    // A blank line after data (a hand-edited file's last line) carries no date
    // to check and costs nothing.
    const Walk blank_after = walk(deptol, good + "\n   \n" + good);
    EXPECT_EQ(blank_after.status, 0);
    EXPECT_EQ(blank_after.values.size(), 2u);
    // DOS line ends read as the same lines.
    const Walk crlf = walk(deptol, "960101d" + group(0, 0, 0, 1) + "\r\n" + "960101d" +
                                       group(0, 0, 1, 2) + "\r\n");
    EXPECT_EQ(crlf.status, 0);
    EXPECT_EQ(crlf.values.size(), 2u);

    // A folder is not opened: there is no line in it to read.
    TempDir dir;
    series_file s;
    errno = 0;
    EXPECT_FALSE(s.open(dir.path()));
    EXPECT_EQ(errno, EISDIR);
    // A file that cannot be read (open for writing only) is a read error,
    // not an end of file.
    mrgcom m;
    s.f = std::fopen(dir.file("w").c_str(), "w");
    ASSERT_NE(s.f, nullptr);
    char* text = nullptr;
    std::size_t size = 0;
    s.out = open_memstream(&text, &size);
    int status = 0;
    try {
        deptol(m, s);
    } catch (const Stop& st) {
        status = st.status;
    }
    std::fclose(s.out);
    EXPECT_EQ(std::string(text, size),
              "depth input file read error...merge aborted\n" + std::string(80, ' ') + "\n");
    std::free(text);
    EXPECT_EQ(status, 1);
}

TEST(SeriesMagnetics, DecimalYear) {
    const struct {
        const char* date;
        float yrdec;
        const char* shown;
    } cases[] = {
        {"960101", (96.0f + 1.0f / 366.0f) + 1900.0f, "iyrear == 96\nyrdec.gt.50 == 1996.00269\n"},
        {"001231", (0.0f + 366.0f / 366.0f) + 2000.0f, "iyrear == 0\nyrdec.le.50 == 2001.00000\n"},    // leap year: day 366
        {"991231", (99.0f + 365.0f / 366.0f) + 1900.0f, "iyrear == 99\nyrdec.gt.50 == 1999.99731\n"},
        {"500301", (50.0f + 60.0f / 366.0f) + 2000.0f, "iyrear == 50\nyrdec.le.50 == 2050.16382\n"},   // 2050 here
        {"510301", (51.0f + 60.0f / 366.0f) + 1900.0f, "iyrear == 51\nyrdec.gt.50 == 1951.16394\n"},
    };
    for (const auto& c : cases) {
        const Walk w = walk(magtol, std::string(c.date) + "m" + group(0, 0, 0, 45000) + "\n");
        EXPECT_EQ(w.m.yrdec, c.yrdec) << c.date;   // exact: single-precision steps as written
        EXPECT_EQ(w.out, c.shown) << c.date;
        ASSERT_EQ(w.values.size(), 1u);
        EXPECT_EQ(w.values[0].value, 45000);   // nT, as read
    }
}

TEST(SeriesMagnetics, DateConvertedOncePerDate) {
    const std::string file = "960101m" + group(0, 0, 0, 45000) + "\n" +
                             "960101m" + group(0, 1, 0, 45001) + "\n" +
                             "#%tz  1.00\n" +
                             "960102m" + group(0, 0, 0, 45002) + "\n";
    const Walk w = walk(magtol, file);
    EXPECT_EQ(w.values, (std::vector<Value>{{jan1_96, 45000}, {jan1_96 + 60, 45001},
                                            {jan2_96 + 3600, 45002}}));
    EXPECT_EQ(w.out,
              "iyrear == 96\nyrdec.gt.50 == 1996.00269\n"
              "MAG: tz=   1.00\n"
              "iyrear == 96\nyrdec.gt.50 == 1996.00549\n");
    EXPECT_EQ(w.m.imgtim, time_exhausted);
    EXPECT_EQ(w.m.lmag, 0);
}

} // namespace
