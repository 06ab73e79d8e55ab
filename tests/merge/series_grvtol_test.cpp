// The gravity reader over small hand-written files and a file the gravity
// filter wrote: the header check, values as total gravity, flags, and where
// it stops the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "mrgcom.h"
#include "run_program.h"
#include "series.h"
#include "stop.h"

namespace {

constexpr std::int32_t jan1_96 = 820454400;   // 1996-01-01 00:00:00

// Builds one 12-character data group: hhmmss, a 5-wide value and a flag character; group(0, 1, 0,
// 5234, '-') gives "000100 5234-".
std::string group(int h, int m, int s, int value, char flag = ' ') {
    char g[32];
    std::snprintf(g, sizeof g, "%02d%02d%02d%5d%c", h, m, s, value, flag);
    return g;
}

// The header the gravity filter writes when it has no header file.
const std::string default_header =
    "### grav.tolts.<date> file produced by pellum\n"
    "# BGM-3 meter serial #228 Scale factor 4.993584 mgal/count\n"
    "# BGM-3 zero meter reading: Begin date: 960907 Begin reading:    855.31 mgal\n"
    "# BGM-3 zero meter reading:   End date: 961021   End reading:    855.31 mgal\n"
    "# field formula type: 1967 GRS\n"
    "# data bias: stored values = measured gravity in mgal*10 - 1200000\n";

// flag is what grvtol leaves in igvflg for the value.
struct Value {
    std::int32_t time, value, flag;
    bool operator==(const Value&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Value& v) {
    return os << "{" << v.time << ", " << v.value << ", " << v.flag << "}";
}

struct Walk {
    std::vector<Value> values;
    std::string out;
    int status = 0;
    mrgcom m;
    // The series_file lives in the Walk, so its state can still be inspected after walk returns.
    series_file s;
};

// Calls grvtol as the driver does until the series is exhausted: the first
// call with the given lbegin and mrgtim, later ones with lbegin 0.
void walk(Walk& w, const std::string& path, std::int32_t lbegin = 1, std::int32_t mrgtim = 0) {
    // An ASSERT in a void function returns from walk at once, leaving the Walk empty.
    ASSERT_TRUE(w.s.open(path));
    char* text = nullptr;
    std::size_t size = 0;
    w.s.out = open_memstream(&text, &size);
    w.m.lgrv = 1;
    w.m.lbegin = lbegin;
    w.m.mrgtim = mrgtim;
    try {
        // The call limit ends the loop even if grvtol never sets lgrv to 0.
        for (int calls = 0; w.m.lgrv == 1 && calls < 1000; ++calls) {
            grvtol(w.m, w.s);
            w.m.lbegin = 0;
            if (w.m.lgrv == 1) w.values.push_back({w.m.igvtim, w.m.igvval, w.m.igvflg});
            else EXPECT_EQ(w.m.igvtim, time_exhausted);
        }
    } catch (const Stop& st) {
        w.status = st.status;
    }
    std::fclose(w.s.out);
    // The memory stream is closed just before this, so out is pointed back at stdout rather than
    // left at a closed stream.
    w.s.out = stdout;
    w.out.assign(text, size);
    std::free(text);
}

// Writes content to grav.tolts in a fresh folder that is removed once the walk is done.
void walk_text(Walk& w, const std::string& content, std::int32_t lbegin = 1, std::int32_t mrgtim = 0) {
    TempDir dir;
    walk(w, dir.write("grav.tolts", content), lbegin, mrgtim);
}

TEST(SeriesGravity, DefaultHeaderAndValues) {
    // Worked values: 5234 + 972797 = 978031. The '-' flag on 5234 gives flag 1, and '-' on 0 is
    // skipped, so no value at 00:02:00 appears. 99999 becomes 1072796, and 'x' on 1 gives 972798
    // with flag 0.
    const std::string body =
        "960101g" + group(0, 0, 0, 5234) + group(0, 1, 0, 5234, '-') + group(0, 2, 0, 0, '-') +
        group(0, 3, 0, -1234) + group(0, 4, 0, 99999) + group(0, 5, 0, 1, 'x') + "\n" +
        "#%tz  5.00\n" +                 // an ordinary comment here: no shift
        "960101g" + group(1, 0, 30, 7) + "\n" +
        "## end of tolts file.\n";
    Walk w;
    walk_text(w, default_header + body);
    EXPECT_EQ(w.status, 0);
    EXPECT_EQ(w.out, "");
    // nfftyp 2 matches the 1967 formula line; the variants below show 1 for 1924.
    EXPECT_EQ(w.m.nfftyp, 2);
    // Total gravity = stored value + 972797; a flagged missing value is passed over.
    const std::vector<Value> want = {
        {jan1_96, 978031, 0},        {jan1_96 + 60, 978031, 1},   {jan1_96 + 180, 971563, 0},
        {jan1_96 + 240, 1072796, 0}, {jan1_96 + 300, 972798, 0},  {jan1_96 + 3630, 972804, 0},
    };
    EXPECT_EQ(w.values, want);
    EXPECT_EQ(w.m.lgrv, 0);
}

// The header is a meter line holding BGM-3 after any comment lines, then two zero-reading lines
// with a date after 40 blanks and a reading field after 62 columns. Last comes a formula year that
// must start after exactly 22 blanks; 21 blanks or a two-digit year is rejected.
TEST(SeriesGravity, HeaderVariants) {
    const std::string data = "960101g" + group(0, 0, 0, 5234) + "\n";
    const std::string zero_b = std::string(40, ' ') + "960907" + std::string(16, ' ') + "   85531\n";
    const std::string zero_e = std::string(40, ' ') + "961021" + std::string(16, ' ') + "  855.31\n";
    const std::string invalid = "gravity input file header invalid...merge aborted\n";
    const struct {
        std::string file;
        std::int32_t nfftyp;    // 0: no header read
        std::size_t values;
        const char* out;
        const char* why;
    } cases[] = {
        {"#xBGM-3\n" + zero_b + zero_e + "                      1924\n" + data, 1, 1, "",
         "1924 formula; header lines 3-5 need not be comments"},
        {"#\n#\n# BGM-3\n" + zero_b + zero_e + "                      1967\n" + data, 2, 1, "",
         "comment lines before the meter line"},
        {"# BGM-3\n" + zero_b + zero_e + "                      1967\n", 2, 0, "",
         "ends after the header"},
        {"", 0, 0, "", "empty file: empty series"},
        {"# comments only\n#\n", 0, 0, "", "ends before the meter line: empty series"},
        {data + default_header, 0, 0, invalid.c_str(), "starts with a data line"},
        {"# first\n\n" + default_header, 0, 0, invalid.c_str(), "blank line before the meter line"},
        {"# BGM-3\n" + zero_b + zero_e + "                      1925\n" + data, 0, 0, invalid.c_str(),
         "unknown formula"},
        {"# BGM-3\n" + zero_b + zero_e + "                     1967\n" + data, 0, 0, invalid.c_str(),
         "formula one column early"},
        {"# BGM-3\n" + zero_b + zero_e + "                      19\n" + data, 0, 0, invalid.c_str(),
         "formula line short"},
        {"# BGM-3\n" + zero_b + zero_e, 0, 0, invalid.c_str(), "formula line missing"},
        {"# BGM-3\n" + zero_b, 0, 0, invalid.c_str(), "end zero-reading line missing"},
        {"# BGM-3\n", 0, 0, invalid.c_str(), "both zero-reading lines missing"},
        {"# BGM-3\n" + std::string(40, ' ') + "96O907\n" + zero_e + "                      1967\n",
         0, 0, invalid.c_str(), "zero-reading date not a number"},
        {"# BGM-3\n" + zero_b + std::string(62, ' ') + "855,31\n" + "                      1967\n",
         0, 0, invalid.c_str(), "zero reading not a number"},
    };
    for (const auto& c : cases) {
        Walk w;
        walk_text(w, c.file);
        EXPECT_EQ(w.m.nfftyp, c.nfftyp) << c.why;
        EXPECT_EQ(w.values.size(), c.values) << c.why;
        EXPECT_EQ(w.out, c.out) << c.why;
        // The run stops with status 1 exactly when a message was printed.
        EXPECT_EQ(w.status, c.out[0] == '\0' ? 0 : 1) << c.why;
    }
}

TEST(SeriesGravity, ReadErrorsAndOrder) {
    const std::string read_error = "gravity input file read error...merge aborted\n";
    const std::string good = "960101g" + group(0, 0, 0, 1) + "\n";
    const struct {
        std::string line;
        const char* why;
    } cases[] = {
        {"960101g" + group(0, 0, 0, 1).substr(0, 9) + "x  ", "value not a number"},
        {"961301g" + group(0, 0, 0, 1), "month 13"},
        {"      g" + group(0, 0, 0, 1), "no date"},
    };
    for (const auto& c : cases) {
        Walk w;
        walk_text(w, default_header + good + c.line + "\n" + good);
        EXPECT_EQ(w.status, 1) << c.why;
        EXPECT_EQ(w.values.size(), 1u) << c.why;
        // Unlike the depth and magnetics readers, the gravity reader prints only its message and
        // does not echo the bad line.
        EXPECT_EQ(w.out, read_error) << c.why;   // the line is not echoed
    }
    // Times that do not increase are reported and used; before the first
    // record they are dropped while lbegin is 1.
    Walk w;
    // With lbegin 1 and mrgtim one second past 00:01:00, the 00:01:00 value is dropped. The two
    // 00:02:00 values are kept, 20 + 972797 and 30 + 972797, and the repeat is reported.
    walk_text(w, default_header + "960101g" + group(0, 1, 0, 10) + group(0, 2, 0, 20) +
                     group(0, 2, 0, 30) + "\n",
              1, jan1_96 + 61);
    EXPECT_EQ(w.values, (std::vector<Value>{{jan1_96 + 120, 972817, 0}, {jan1_96 + 120, 972827, 0}}));
    EXPECT_EQ(w.out,
              "$$ GRAV FILE TIME ERROR\n"
              "   960101 0002:00    820454520\n"
              "   960101 0002:00    820454520\n"
              "\n");
}

// A gravity file as the gravity filter writes it, read back value by value.
TEST(SeriesGravity, ReadsTheGravityFiltersOutput) {
    // UNDERWAY_SOURCE_DIR has to be defined when this test is built; the fixture lies in the
    // source tree.
    const std::string path = UNDERWAY_SOURCE_DIR "/tests/gravfilter/fixtures/pellum_tolts.grav";
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    Walk w;
    walk(w, path);
    EXPECT_EQ(w.status, 0);
    EXPECT_EQ(w.out, "");
    EXPECT_EQ(w.m.nfftyp, 2);
    const std::int32_t t0 = 1798761060;   // 2026-12-31 23:51:00
    const std::int32_t stored[] = {42975, 44789, 44790, 42974, 40038, 37101, 35285, 35286, 37100,
                                   40038, 42974, 44790, 44790, 42974, 40038, 37100, 35286, 35285,
                                   37101, 40038};
    ASSERT_EQ(w.values.size(), std::size(stored));
    // Each value lies 60 seconds after the one before, starting at t0, and each is stored as the
    // value plus 972797 with flag 0.
    for (std::size_t i = 0; i < std::size(stored); ++i) {
        // One value a minute across midnight into a new year.
        EXPECT_EQ(w.values[i], (Value{t0 + 60 * static_cast<std::int32_t>(i), stored[i] + 972797, 0}))
            << "value " << i;
    }
}

} // namespace
